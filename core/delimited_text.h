#pragma once
// Free texts (an identity, a comment, a name) joined into rows of delimited
// text: a field never splits its row, whatever it holds.

#include <QString>
#include <QStringList>

namespace delimited {

// The text as one field of a row cut at `separator`: the separator, line breaks, tabs
// and other control characters become a blank (an underscore where the separator holds
// a blank), a double quote a single one; the separator that follows the field is never
// found earlier.
QString field(const QString& text, const QString& separator);
// A number written with the user's decimal mark as one field of a row cut at `separator`:
// where the separator would cut it at its decimal mark, the mark becomes the other one
// ("2,539" under a "," separator is "2.539"), so the field stays whole and reads as the number.
QString number(const QString& text, const QString& separator);
// The fields, each made a field, joined with the separator.
QString row(const QStringList& fields, const QString& separator);
// The text as the rest of a line: line breaks and other control characters become a blank.
QString one_line(const QString& text);

} // namespace delimited
