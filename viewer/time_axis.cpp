/*
 * Turns an entry of the time format list into a date-time format string. Entries 0 to 7 are
 * resolved at each call from the caller's custom text or the current format settings; from entry 8
 * on, the list text is itself the format.
 */
#include "time_axis.h"

#include "core/FormatSettings.h"

#include <array>

namespace viewer {

namespace {

QString short_time_format(const TFormatSettings& fs)
{
    // The short time drops the seconds of the long one.
    QString f = fs.LongTimeFormat;
    const int s = f.indexOf(QLatin1Char('s'));
    // For "hh:nn:ss" the first 's' is at 6, so 5 characters stay: "hh:nn", without the separator.
    // A format that has no 's' or begins with one is kept whole.
    if (s > 0)
        f.truncate(s - 1);
    return f;
}

} // namespace

QStringList time_format_names()
{
    // The order must match the cases of time_format_for_index, and the number of entries
    // kTimeFormatCount.
    return {QStringLiteral("custom user format"),
            QStringLiteral("long DateFormat long TimeFormat"),
            QStringLiteral("short DateFormat long TimeFormat"),
            QStringLiteral("short DateFormat short TimeFormat"),
            QStringLiteral("long DateFormat"),
            QStringLiteral("short DateFormat"),
            QStringLiteral("long TimeFormat"),
            QStringLiteral("short TimeFormat"),
            QStringLiteral("dd.mm.yyyy"),
            QStringLiteral("dd.mm.yy"),
            QStringLiteral("dd.mm.yyyy hh:nn:ss"),
            QStringLiteral("dd.mm.yy hh:nn:ss"),
            QStringLiteral("hh:nn:ss"),
            QStringLiteral("nn:ss")};
}

int checked_time_format_index(int index)
{
    // Both -1 and 14 give 1, which keeps the list lookup in time_format_for_index within bounds.
    return index >= 0 && index < kTimeFormatCount ? index : kDefaultTimeFormatIndex;
}

QString time_format_for_index(int index, const QString& custom)
{
    const TFormatSettings& fs = FormatSettings();
    switch (checked_time_format_index(index)) {
    case 0:
        return custom;
    case 1:
        return fs.LongDateFormat + QLatin1Char(' ') + fs.LongTimeFormat;
    case 2:
        return fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat;
    case 3:
        return fs.ShortDateFormat + QLatin1Char(' ') + short_time_format(fs);
    case 4:
        return fs.LongDateFormat;
    case 5:
        return fs.ShortDateFormat;
    case 6:
        return fs.LongTimeFormat;
    case 7:
        return short_time_format(fs);
    default:
        // Reached by 8 to 13 only; 10 gives "dd.mm.yyyy hh:nn:ss". Rewording one of these entries
        // changes the format too.
        return time_format_names().at(checked_time_format_index(index));
    }
}

} // namespace viewer
