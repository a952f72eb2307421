#pragma once
// The process-wide number and date formats, taken from the user's locale at
// start (thousands separator "'"), and the date-time patterns of the program:
// d dd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, "/" date and ":" time
// separator, text in quotes taken literally ("mm" right after an hour means
// minutes).

#include "YUtils.h"

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <utility>

struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char('\'');
    QChar DateSeparator = QLatin1Char('.');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    // Dates written out for reading (notes, read history, reports), with the month's name.
    QString LongDateFormat = QStringLiteral("d mmmm yyyy");
    // The language of the month and day names.
    QLocale Names = QLocale(QLocale::English);

    // The user's formats from a locale, with "'" as thousands separator.
    static TFormatSettings fromLocale(const QLocale& locale);
};

// The settings in force. Read from any thread; changed only at start or by tests.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// Replaces the settings for one scope (tests of both decimal separators).
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const TFormatSettings& s);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    TFormatSettings m_saved;
};

// TDateTime <-> wall-clock time.
TDateTime ToTDateTime(const QDateTime& dt);
QDateTime FromTDateTime(TDateTime dt);
// Local time is read only through these, never through Qt's local-time
// conversions, which re-read the time-zone state (libc's tzset) on every call
// and so race with each other across threads.
// Sets up the time-zone state once: at process start, before any thread exists.
void InitLocalTime();
// The local wall-clock time of a moment given in milliseconds since 1970 (UTC).
TDateTime LocalDateTime(std::int64_t msSinceEpoch);
TDateTime Now();
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);
// The date-time held to the years 1 to 9999; one that is no number counts as
// day 0. Every helper that splits a date-time takes it through this first.
TDateTime ClampDateTime(TDateTime dt);
// Whole day and millisecond of the day, rounded as the date-time texts round them.
std::pair<std::int64_t, std::int64_t> DayAndMs(TDateTime dt);

// Formats a date-time by a pattern of the program.
QString FormatDateTime(const QString& pattern, TDateTime dt, const TFormatSettings& fs = FormatSettings());
// Short date, a blank and long time; the time left out at exactly midnight.
QString DateTimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
QString DateToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
QString TimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
// The display format of a date picker (a Qt pattern): the short date's order and
// separator with two-digit day and month and a four-digit year, so a year typed
// whole is the year taken.
QString PickerDateFormat(const TFormatSettings& fs = FormatSettings());
// Reads a date-time written by the short date and long time formats; nullopt on bad text.
std::optional<TDateTime> StrToDateTime(const QString& text, const TFormatSettings& fs = FormatSettings());

// Numbers with the user's decimal separator.
// General form, up to 15 significant digits (as written into settings and headers).
QString FloatToStr(double d, const TFormatSettings& fs = FormatSettings());
// Fixed form with `digits` decimals, rounded to `precision` significant digits.
QString FloatToStrFixed(double d, int precision, int digits, const TFormatSettings& fs = FormatSettings());
// Strict reading: optional sign, digits, one decimal separator, optional "E"
// exponent; throws EConvertError otherwise.
double StrToFloat(const QString& text, const TFormatSettings& fs = FormatSettings());
std::optional<double> TryStrToFloat(const QString& text, const TFormatSettings& fs = FormatSettings());
// A number as a file holds it, whoever wrote it under whichever locale: white space
// around it, "'", "’", blanks and no-break spaces as group marks, any one mark such as "."
// or "," as the decimal separator, an exponent "E" or "e", "NAN" and "INF" in any
// case; nothing for any other text (letters, two separators). The one reading of a
// number in a recording, configuration, template or settings file.
std::optional<double> FileNumber(const QString& text);
// The text of an edit that shows a value the user may change, and that text read back
// (nothing for an empty or unreadable text): no group separators, the user's decimal
// separator, so a text shown reads back as the value it shows and shows again as itself.
// EditValue is the one reader of a typed number. It also takes the other habit's mark ("."
// under a decimal comma, "," under a decimal point) where only one reading is possible: as
// group marks before the user's separator or between groups of three digits, or as the
// separator where it is not followed by exactly three digits; "1.000" under a decimal comma
// (and "1,000" under a decimal point) is refused, as it is 1 in one habit and 1000 in the other.
QString EditText(double v, int decimals, const TFormatSettings& fs = FormatSettings());
std::optional<double> EditValue(const QString& text, const TFormatSettings& fs = FormatSettings());
// The shape a typed number is asked in, for refusals: "1234,5" in the user's separator.
QString EditShape(const TFormatSettings& fs = FormatSettings());
// EditValue for a window that refuses by exception: throws EConvertError naming the shape.
double EditNumber(const QString& text);
// The refusal of a typed text: the field, the text and the shape wanted (EditShape by default);
// a text with two readings is told so ("has two readings: type 1234,5"), never as no number.
QString EditRefusal(const QString& field, const QString& text, const QString& shape = EditShape());
// EditValue for a field whose values lie within [lowest, highest] (a latitude, a longitude):
// a text with two readings ("47.123": 47.123 in one habit, 47123 in the other) is taken as
// the one reading inside the range when only one is; any other text reads as EditValue reads
// it, in range or not, so the caller can refuse a value outside with the range's words.
std::optional<double> EditValueWithin(const QString& text, double lowest, double highest,
                                      const TFormatSettings& fs = FormatSettings());
// EditValue for a window that refuses by exception, naming the field: throws EConvertError
// with EditRefusal(field, text).
double EditNumberOf(const QString& field, const QString& text);
// True for a text EditValue refuses only because the other habit's mark makes it two numbers:
// "1.000" under a decimal comma is 1 in one habit and 1000 in the other.
bool EditTwoReadings(const QString& text, const TFormatSettings& fs = FormatSettings());
// What a window shows in place of a value computed from a field it cannot read.
QString EditNoValue();
