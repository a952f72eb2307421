#pragma once
// Numbers as the windows show them and as a user types them in the format in force
// (QUARLO_TEST_LOCALE runs a test binary under a desktop format).

#include "core/FormatSettings.h"

#include <QString>
#include <QStringList>

namespace testenv {

// A text written for a decimal point ("2.5", or "1,000" with a group mark) as a user of
// the format in force writes it: under a decimal comma "." and "," change places.
inline QString userNumbers(QString pointText)
{
    if (FormatSettings().DecimalSeparator != QLatin1Char(','))
        return pointText;
    for (QChar& c : pointText) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return pointText;
}

inline QStringList userNumbers(QStringList pointTexts)
{
    for (QString& t : pointTexts)
        t = userNumbers(t);
    return pointTexts;
}

} // namespace testenv
