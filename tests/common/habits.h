#pragma once
// The two habits of writing a decimal number, for tests that run a case under each: the user's
// separator in force for a scope, and the other habit's mark a text typed in the other habit carries.

#include "core/FormatSettings.h"

#include <QString>

namespace testenv {

class Habit {
public:
    explicit Habit(QChar separator)
        : sep(separator), other(separator == QLatin1Char(',') ? QStringLiteral(".") : QStringLiteral(",")),
          f_scoped(settings(separator))
    {
    }
    const QString sep;   // the user's decimal separator
    const QString other; // the other habit's mark: "." under a decimal comma, "," under a point
    // The shape a refusal asks for: "1234,5" in the user's separator.
    QString shape() const { return QStringLiteral("1234") + sep + QStringLiteral("5"); }

private:
    static TFormatSettings settings(QChar separator)
    {
        TFormatSettings fs;
        fs.DecimalSeparator = separator;
        return fs;
    }
    ScopedFormatSettings f_scoped;
};

// A decimal comma first, then a decimal point.
inline const QChar bothSeparators[] = {QLatin1Char(','), QLatin1Char('.')};

} // namespace testenv
