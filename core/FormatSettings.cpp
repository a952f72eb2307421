/*
 * Keeps one program-wide set of format settings and converts between QDateTime, text and a
 * date-time held as a double, which counts days from 1899-12-30 with the time as a fraction of a
 * day. Decoding and formatting both split the number in DayAndMs, so they agree on limits and
 * rounding. Output walks a letter pattern; input takes the groups of digits in the order of the
 * short date pattern. InitLocalTime has to run before local times are asked for, since it loads
 * the zone data.
 */
#include "FormatSettings.h"

#include <QDate>
#include <QMutex>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// A static inside a function is built on first use, so the settings are ready even for code that
// runs during static initialisation.
TFormatSettings& current()
{
    static TFormatSettings s;
    return s;
}

// Turns a Qt date/time pattern into the program's pattern letters.
QString fromQtPattern(const QString& qt)
{
    QString out;
    for (int i = 0; i < qt.size();) {
        const QChar c = qt[i];
        int run = 1;
        while (i + run < qt.size() && qt[i + run] == c)
            ++run;
        if (c == QLatin1Char('\'')) {
            // quoted literal, copied as a quoted literal
            const int end = qt.indexOf(QLatin1Char('\''), i + 1);
            // Without a closing quote the rest of the pattern counts as literal text.
            const QString lit = end < 0 ? qt.mid(i + 1) : qt.mid(i + 1, end - i - 1);
            out += QLatin1Char('"') + lit + QLatin1Char('"');
            i = end < 0 ? qt.size() : end + 1;
            continue;
        }
        // Qt tells month from minute by case, M against m; here the month is m and the minute n.
        // So "dd.MM.yyyy" becomes "dd.mm.yyyy" and "HH:mm" becomes "hh:nn".
        switch (c.unicode()) {
        case 'd': out += QString(run, QLatin1Char('d')); break;
        case 'M': out += QString(run, QLatin1Char('m')); break;
        case 'y': out += run >= 4 ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
        case 'H':
        case 'h': out += run >= 2 ? QStringLiteral("hh") : QStringLiteral("h"); break;
        case 'm': out += run >= 2 ? QStringLiteral("nn") : QStringLiteral("n"); break;
        case 's': out += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s"); break;
        case 'z': out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"); break;
        case 't':
        case 'A':
        case 'a':
        case 'P':
        case 'p': break; // zone and am/pm markers are not used
        default: out += QString(run, c); break;
        }
        i += run;
    }
    // Dropping an am/pm marker can leave a blank at the end: "h:mm AP" yields "h:nn " before
    // trimming.
    return out.trimmed();
}

// Finds the first character that is neither a letter nor a double quote, such as the point in
// "dd.mm.yyyy".
QChar firstSeparator(const QString& pattern, QChar fallback)
{
    for (QChar c : pattern)
        if (!c.isLetter() && c != QLatin1Char('"'))
            return c;
    return fallback;
}

} // namespace

TFormatSettings TFormatSettings::fromLocale(const QLocale& locale)
{
    TFormatSettings s;
    if (locale.language() == QLocale::C) {
        s.DecimalSeparator = QLatin1Char('.');
        s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
        s.DateSeparator = QLatin1Char('-');
        s.LongTimeFormat = QStringLiteral("hh:nn:ss");
        s.TimeSeparator = QLatin1Char(':');
        return s;
    }
    const QString dp = locale.decimalPoint();
    s.DecimalSeparator = dp.isEmpty() ? QLatin1Char('.') : dp[0];
    QString date = fromQtPattern(locale.dateFormat(QLocale::ShortFormat));
    // A short date with a two-digit year reads ambiguously in files: use four.
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // Day and month with two digits keep file names and log columns aligned.
    if (!date.contains(QLatin1String("dd")))
        date.replace(QLatin1String("d"), QLatin1String("dd"));
    // The test protects a pattern that already has two digits: replacing each m in "mm" would give
    // "mmmm", which prints the month's name. With the steps above, "d/m/yy" ends as "dd/mm/yyyy".
    if (!date.contains(QLatin1String("mm")))
        date.replace(QLatin1String("m"), QLatin1String("mm"));
    s.ShortDateFormat = date;
    s.DateSeparator = firstSeparator(date, QLatin1Char('.'));
    QString time = fromQtPattern(locale.timeFormat(QLocale::LongFormat));
    if (!time.contains(QLatin1String("hh")))
        time.replace(QLatin1String("h"), QLatin1String("hh"));
    s.LongTimeFormat = time.isEmpty() ? QStringLiteral("hh:nn:ss") : time;
    s.TimeSeparator = firstSeparator(s.LongTimeFormat, QLatin1Char(':'));
    if (const QString longDate = fromQtPattern(locale.dateFormat(QLocale::LongFormat)); !longDate.isEmpty())
        s.LongDateFormat = longDate;
    // FormatDateTime takes the names of days and months from this locale.
    s.Names = locale;
    s.ThousandSeparator = QLatin1Char('\'');
    return s;
}

// The reference shows the live settings, so a later change is visible through it. Copy the object
// to keep a fixed state.
const TFormatSettings& FormatSettings()
{
    return current();
}

void SetFormatSettings(const TFormatSettings& settings)
{
    current() = settings;
}

// Saves a full copy before switching, and the destructor puts it back. Changes made through
// SetFormatSettings in between are lost at that point, and nested scopes must end in reverse
// order.
ScopedFormatSettings::ScopedFormatSettings(const TFormatSettings& s) : m_saved(current())
{
    current() = s;
}

ScopedFormatSettings::~ScopedFormatSettings()
{
    current() = m_saved;
}

// ---------------------------------------------------------------- date-times

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kUnixEpochDays = 25569.0; // 1970-01-01
constexpr double kFirstDay = -693593.0;    // 0001-01-01
constexpr double kLastMoment = 2958465.0 + 86399999.0 / double(kMsPerDay); // 9999-12-31 23:59:59.999
} // namespace

TDateTime ClampDateTime(TDateTime dt)
{
    // NaN needs its own test because its comparisons are all false: clamp would hand it back, and
    // DayAndMs would then convert it to an integer, which is undefined. Infinities simply end at a
    // limit.
    if (std::isnan(dt))
        return 0.0;
    return std::clamp(dt, kFirstDay, kLastMoment);
}

// Splits into whole days and milliseconds from 0 to just under one day. Flooring keeps the time
// part positive before the epoch too: -1.25 gives day -2 and 0.75 of a day, 18:00.
std::pair<std::int64_t, std::int64_t> DayAndMs(TDateTime dt)
{
    dt = ClampDateTime(dt);
    std::int64_t days = static_cast<std::int64_t>(std::floor(dt));
    std::int64_t ms = std::llround((dt - std::floor(dt)) * double(kMsPerDay));
    // A fraction just below 1 can round up to a full day; it is carried over so that the hour
    // never comes out as 24.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        ++days;
    }
    return {days, ms};
}

// Takes date and time as they stand in dt, without converting between zones.
TDateTime ToTDateTime(const QDateTime& dt)
{
    const double days = double(kEpoch.daysTo(dt.date()));
    const double ms = double(dt.time().msecsSinceStartOfDay());
    return days + ms / double(kMsPerDay);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec)
{
    const auto [days, ms] = DayAndMs(dt);
    const QDate d = kEpoch.addDays(days);
    year = d.year();
    month = d.month();
    day = d.day();
    // For example, 45296789 ms gives 12:34:56 and 789 ms.
    hour = int(ms / 3600000);
    min = int(ms / 60000 % 60);
    sec = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

QDateTime FromTDateTime(TDateTime dt)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

void InitLocalTime()
{
    tzset();
}

// Returns the local wall-clock time for a moment given in Unix milliseconds, or the UTC time if
// the system cannot convert it.
TDateTime LocalDateTime(std::int64_t msSinceEpoch)
{
    // Rounds down for moments before 1970, so that msec stays within 0 to 999: -1 ms gives second
    // -1 and 999 ms, where plain division would give second 0 and -1 ms.
    const std::int64_t secs = msSinceEpoch >= 0 ? msSinceEpoch / 1000 : -((-msSinceEpoch + 999) / 1000);
    const int msec = int(msSinceEpoch - secs * 1000);
    const std::time_t t = std::time_t(secs);
    std::tm tm{};
    // localtime_r reuses the zone state set up at start and never re-reads it.
    if (!localtime_r(&t, &tm))
        return kUnixEpochDays + double(msSinceEpoch) / double(kMsPerDay);
    // A leap second, reported as 60, counts as 59 so that the time stays in its minute.
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), msec);
}

TDateTime Now()
{
    using namespace std::chrono;
    return LocalDateTime(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// An invalid date gives 0, the same as 1899-12-30, because daysTo returns 0 for it. Check the date
// first where that matters, as StrToDateTime does.
TDateTime EncodeDate(int year, int month, int day)
{
    return double(kEpoch.daysTo(QDate(year, month, day)));
}

// Gives the fraction of a day, 0.25 for 06:00. The parts are not checked, so 24 hours would add a
// whole day.
TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    return (double(hour) * 3600000.0 + double(min) * 60000.0 + double(sec) * 1000.0 + double(msec)) / double(kMsPerDay);
}

QString FormatDateTime(const QString& pattern, TDateTime dt, const TFormatSettings& fs)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
    const QDate date(y, mo, d);
    const QLocale& names = fs.Names;
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
    QString out;
    // Remembers that the last field was an hour, so that a following m can mean minutes.
    // Separators and quoted text leave it set; the other fields clear it.
    bool lastWasHour = false;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = pattern.indexOf(c, i + 1);
            out += end < 0 ? pattern.mid(i + 1) : pattern.mid(i + 1, end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        int run = 1;
        // Runs ignore case, so "DD" and "Dd" are the same field as "dd".
        while (i + run < n && pattern[i + run].toLower() == lc)
            ++run;
        switch (lc.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(d);
            else if (run == 2)
                out += pad(d, 2);
            else if (run == 3)
                out += names.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += names.dayName(date.dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
            break;
        case 'm':
            // In "hh:mm" the mm prints minutes, in "dd.mm" the month. Three or more m print the
            // month's name even after an hour.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(mi) : pad(mi, 2);
            } else if (run == 1)
                out += QString::number(mo);
            else if (run == 2)
                out += pad(mo, 2);
            else if (run == 3)
                out += names.monthName(mo, QLocale::ShortFormat);
            else
                out += names.monthName(mo, QLocale::LongFormat);
            lastWasHour = false;
            break;
        case 'y':
            // Up to two letters give the year within its century, 2024 as "24"; three or more give
            // four digits.
            out += run <= 2 ? pad(y % 100, 2) : pad(y, 4);
            lastWasHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(h) : pad(h, 2);
            lastWasHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(mi) : pad(mi, 2);
            lastWasHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(s) : pad(s, 2);
            lastWasHour = false;
            break;
        case 'z':
            // Short runs print the plain number, not tenths or hundredths: 7 ms is "7" with z and
            // "007" with zzz.
            out += run >= 3 ? pad(ms, 3) : QString::number(ms);
            lastWasHour = false;
            break;
        // Slash and colon stand for the separators of the settings, so "dd/mm" prints 05.03 when
        // the date separator is a point. Other characters are copied unchanged.
        case '/': out += QString(run, fs.DateSeparator); break;
        case ':': out += QString(run, fs.TimeSeparator); break;
        default: out += pattern.mid(i, run); break;
        }
        i += run;
    }
    return out;
}

QString DateToStr(TDateTime dt, const TFormatSettings& fs)
{
    return FormatDateTime(fs.ShortDateFormat, dt, fs);
}

QString TimeToStr(TDateTime dt, const TFormatSettings& fs)
{
    return FormatDateTime(fs.LongTimeFormat, dt, fs);
}

// Turns the short date pattern into one for Qt. Day, month and year get fixed widths however long
// their runs are, so "d/m/yy" with a point as separator gives "dd.MM.yyyy".
QString PickerDateFormat(const TFormatSettings& fs)
{
    // Qt would read a bare letter as a field, so letters are put in quotes.
    const auto literal = [](QChar c) {
        return c.isLetter() ? QLatin1Char('\'') + QString(c) + QLatin1Char('\'') : QString(c);
    };
    const QString& pattern = fs.ShortDateFormat;
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = pattern.indexOf(c, i + 1);
            for (QChar l : end < 0 ? pattern.mid(i + 1) : pattern.mid(i + 1, end - i - 1))
                out += literal(l);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lc)
            ++run;
        switch (lc.unicode()) {
        case 'd': out += QStringLiteral("dd"); break;
        case 'm': out += QStringLiteral("MM"); break;
        case 'y': out += QStringLiteral("yyyy"); break;
        case '/': out += literal(fs.DateSeparator).repeated(run); break;
        default:
            for (int k = 0; k < run; ++k)
                out += literal(c);
            break;
        }
        i += run;
    }
    return out;
}

QString DateTimeToStr(TDateTime dt, const TFormatSettings& fs)
{
    const QString date = DateToStr(dt, fs);
    // A value exactly at midnight prints as a date alone: 45000.0 has no time part in the text,
    // 45000.5 does.
    if (dt == std::floor(dt))
        return date;
    return date + QLatin1Char(' ') + TimeToStr(dt, fs);
}

// Only groups of digits count; what stands between them is ignored. With "dd.mm.yyyy", the text
// "5.3.24 14:30" gives 5, 3, 24, 14, 30 and so 2024-03-05 14:30:00. Groups after the sixth are
// ignored, and a month written as a word is not understood.
std::optional<TDateTime> StrToDateTime(const QString& text, const TFormatSettings& fs)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QList<int> numbers;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        numbers << it.next().captured().toInt();
    if (numbers.size() < 3)
        return std::nullopt;
    // Order of day, month and year as the short date gives it.
    const QString p = fs.ShortDateFormat.toLower();
    const int pd = p.indexOf(QLatin1Char('d')), pm = p.indexOf(QLatin1Char('m')), py = p.indexOf(QLatin1Char('y'));
    if (pd < 0 || pm < 0 || py < 0)
        return std::nullopt;
    // Sorting by position in the pattern gives the order of the fields: "yyyy-mm-dd" has y at 0, m
    // at 5 and d at 8, so the first number is the year.
    QList<QPair<int, char>> order{{pd, 'd'}, {pm, 'm'}, {py, 'y'}};
    std::sort(order.begin(), order.end());
    int d = 0, m = 0, y = 0;
    for (int k = 0; k < 3; ++k) {
        const int v = numbers[k];
        switch (order[k].second) {
        case 'd': d = v; break;
        case 'm': m = v; break;
        // Years below 100 belong to this century: 24 becomes 2024 and 99 becomes 2099.
        default: y = v < 100 ? 2000 + v : v; break;
        }
    }
    const QDate date(y, m, d);
    // Refuses dates such as 31 February, which EncodeDate would turn into day 0.
    if (!date.isValid())
        return std::nullopt;
    // Missing time parts count as 0, so a date alone means midnight.
    const int h = numbers.value(3, 0), mi = numbers.value(4, 0), s = numbers.value(5, 0);
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    // Adding the time is right for days before the epoch too, because DayAndMs rounds the day
    // down.
    return EncodeDate(y, m, d) + EncodeTime(h, mi, s, 0);
}
