#pragma once
// What the site-information window shows, computed without widgets: the
// rows of the note grid, the read-history memo and bars, the masks of the
// degree edits and the fixed texts.

#include "siteinfo_struct.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace site_info_view {

// One line and one bar per read, in the order of the history.
struct THistoryView {
    QStringList memo;
    QVector<double> x;       // date plus time of day (TDateTime)
    QVector<double> battery; // bar heights in percent
    QStringList labels;      // bottom-axis text of each bar
};
THistoryView history(const T_Read_Connect_History& history);

// How the read history fits on a time axis `pixels` wide. Neighbouring reads
// are kept far enough apart to be told apart; when the whole history cannot
// be, the newest reads are shown and the older ones lie off to the left.
struct THistorySpan {
    double lower, upper;
};
THistorySpan history_span(const QVector<double>& x, double pixels);
// Bar width in pixels for the reads within the range: narrower than the
// closest two of them, never wider than a bar for sparse reads.
double history_bar_pixels(const QVector<double>& x, double lower, double upper, double pixels);

inline const QStringList kNoteHeaders{QStringLiteral("#No"), QStringLiteral("Date"), QStringLiteral("Time")};
// Grid cells of note i: its number, long date and long time.
QStringList note_row(int i, const T_Site_Notes& note);
// The delete question for a note.
QString delete_question(const T_Site_Notes& note);

// Edit mask of the degree edits (three digits, degree sign, two digits,
// two digits, the decimal separator, six digits, a letter or digit).
QString degree_mask();
// The text of a degree edit before any site is shown.
QString degree_initial(const QString& hemisphere);
// A field of a degree edit closed by its mark: `digits` replace the `length` places from `start`.
struct TDegreeField {
    int start = 0;
    int length = 0;
    QString digits;
};
// The key `typed` at `cursor` of a degree edit's text as shown (blanks where nothing is typed):
// the mark that ends the field the cursor is in (degree sign, minute or seconds mark, the decimal
// separator or the other habit's mark before the seconds' fraction), typed before the field is
// full, closes it with the digits typed so far: a number right-aligned ("47" of "47°" is 047),
// the fraction left-aligned ("5" of "30,5\"" is 500000), so no digit left from before stays in
// it. Nothing for any other key.
std::optional<TDegreeField> closed_degree_field(const QString& text, int cursor, QChar typed);

// The number field of a degree edit a digit typed at `cursor` goes into: the one the cursor is in,
// or the next one when it stands on a mark; nothing at the hemisphere letter. `digits` is empty.
std::optional<TDegreeField> degree_field_at(int cursor);
// The places of `field` for the digits typed into it since the cursor came there, in place of all it
// held: a number right-aligned ("12" of the degrees is 012), the fraction left-aligned.
QString degree_field_digits(const TDegreeField& field, const QString& typed);
// Whether `typed` is the mark that ends `field` (for the seconds also the other habit's mark).
bool closes_degree_field(const TDegreeField& field, QChar typed);

// The degrees' or the minutes' field of a degree edit's `text` that a decimal mark ("." or ",",
// in any locale) typed at `cursor` gives a fraction to, with the digits before the cursor as its
// whole number: the field the cursor stands in or after, or at the next field's first place the
// full field before. Nothing for the seconds (their fraction has its own places) or elsewhere.
std::optional<TDegreeField> fraction_field_at(const QString& text, int cursor);
bool is_decimal_mark(QChar c);
// The most fraction digits `field` takes: those whose minutes and seconds the text shows exactly.
int fraction_places(const TDegreeField& field);
// A decimal number typed into the degrees or the minutes, `whole` and `fraction` digits: the
// text from the field's start to the end of the seconds' fraction that shows it, the fraction
// carried into the minutes and seconds (47,5° is 047° 30' 00,000000) or the seconds (30,5' is
// 30' 30,000000); the fraction is cut to fraction_places.
QString degree_fraction_text(const TDegreeField& field, const QString& whole, const QString& fraction);

// A latitude lies within ±90°, a longitude within ±180°.
inline constexpr double kLatitudeLimit = 90;
inline constexpr double kLongitudeLimit = 180;
// The refusal of a coordinate outside its range.
QString coordinate_range_refusal(const QString& field, const QString& text, double limit);

// The refusal of a degree text whose letter is no hemisphere of its axis (`one` or `other`).
QString hemisphere_refusal(const QString& field, const QString& text, const QString& one, const QString& other);
// The refusal of a degree text with minutes or seconds of 60 or more.
QString sexagesimal_refusal(const QString& field, const QString& text);

// The warning shown when a character that XML reserves is typed.
QString xml_hint(const QString& notAllowed, const QString& entityReference);
// Characters the Delft-FEWS edits refuse.
bool xml_reserved(QChar c);

} // namespace site_info_view
