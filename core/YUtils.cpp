/*
 * Turns numbers, bits, raw bytes, UTF-8, Base64 and date-times into text or other values and back.
 * Number output runs through toDecimal, which yields rounded decimal digits and an exponent, and
 * then through generalFloat or fixedFloat, which lay those digits out with a chosen separator.
 * Number input ends in the strict TryStrToFloat, except in FileNumber, which scans for itself;
 * EditValue and YString::TryToFloat first rewrite the text for it. The optional-returning readers
 * report bad text as an empty result, while StrToFloat, ToFloat, EditNumber and EditNumberOf throw
 * EConvertError. Date-times are doubles counting days, with the time of day as the fraction.
 */
#include "YUtils.h"

#include "FormatSettings.h"
#include "Translator.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------- YBoolean

QString YBoolean::ToStr(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

QString YBoolean::ToStr(bool b, YBooleanFormat format)
{
    if (format == YBooleanFormat::EnableDisable)
        return b ? QStringLiteral("Enable") : QStringLiteral("Disable");
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool YBoolean::readBit(std::uint8_t b, int pos)
{
    // Bit 0 is the least significant. A position outside the byte reads as false here and leaves
    // the value unchanged in writeBit, so neither shifts by a negative or oversized count.
    if (pos < 0 || pos > 7)
        return false;
    return (b >> pos) & 1U;
}

std::uint8_t YBoolean::writeBit(std::uint8_t b, int pos, bool bit)
{
    if (pos < 0 || pos > 7)
        return b;
    // Position 3 gives the mask 0x08, so setting it in 0x05 yields 0x0D. The casts bring the
    // result back to eight bits, because ~ and | work on int.
    const auto mask = static_cast<std::uint8_t>(1U << pos);
    return bit ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
}

// The comparison is exact and case-sensitive, without trimming, so "True" reads as false.
bool YBoolean::parse(const QString& str)
{
    return str == QLatin1String("true") || str == QLatin1String("1");
}

// ---------------------------------------------------------------- YWord

bool YWord::readBit(std::uint16_t b, int pos)
{
    if (pos < 0 || pos > 15)
        return false;
    return (b >> pos) & 1U;
}

std::uint16_t YWord::writeBit(std::uint16_t b, int pos, bool bit)
{
    if (pos < 0 || pos > 15)
        return b;
    const auto mask = static_cast<std::uint16_t>(1U << pos);
    return bit ? static_cast<std::uint16_t>(b | mask) : static_cast<std::uint16_t>(b & ~mask);
}

// ---------------------------------------------------------------- YByteArray

float YByteArray::getSingle(const std::uint8_t* bytes)
{
    // The bytes are taken as a big-endian IEEE single: 3F 80 00 00 becomes 1.0. memcpy moves the
    // bit pattern across without a numeric conversion and without breaking the aliasing rules.
    const std::uint32_t bits = GetLongWord(bytes);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t YByteArray::GetLongWord(const std::uint8_t* bytes)
{
    // Most significant byte first, whatever the host's byte order; four bytes must be readable.
    // The widening casts come before the shifts because a plain byte would be promoted to signed
    // int, where a top byte of 0x80 or more reaches the sign bit.
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

// Writes the bytes in decimal with a blank after each one, the last included: {1, 255} gives "1
// 255 ".
QString YByteArray::toString(const ByteArray& bytes)
{
    QString s;
    for (auto b : bytes) {
        s += QString::number(b);
        s += QLatin1Char(' ');
    }
    return s;
}

// ---------------------------------------------------------------- number text

namespace {

// Significant digits and decimal exponent of |d| rounded to `precision`
// significant digits: |d| = 0.D * 10^(exp+1), D without trailing zeros.
struct Decimal {
    bool negative = false;
    QByteArray digits; // at least one digit; "0" for zero
    int exponent = 0;  // position of the first digit: 10^exponent
};

// Lets snprintf do the rounding in scientific notation and then takes the text apart. 1234.5 at 15
// digits prints as 1.23450000000000e+03, which becomes digits "12345" and exponent 3. At that
// precision the text fits the buffer with room to spare.
Decimal toDecimal(double d, int precision)
{
    Decimal r;
    // Negative zero is not marked negative, so it is shown as plain 0.
    r.negative = std::signbit(d) && d != 0.0;
    const double a = std::fabs(d);
    if (a == 0.0) {
        r.digits = "0";
        return r;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, a);
    // buf: d.ddddde[+-]xx
    const char* e = std::strchr(buf, 'e');
    r.exponent = std::atoi(e + 1);
    // Copying just the digits drops the decimal point, whichever character the C library's locale
    // uses for it.
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            r.digits += *p;
    while (r.digits.size() > 1 && r.digits.endsWith('0'))
        r.digits.chop(1);
    return r;
}

// Expects a value already known not to be finite. FileNumber and YString::TryToFloat recognise
// these same three words when the text is read back.
QString specialText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NAN");
    return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
}

// The general form: fixed while the value has at most `precision` digits
// before the separator and is at least 0.00001, else scientific with "E".
QString generalFloat(double d, QChar sep, int precision = 15)
{
    if (!std::isfinite(d))
        return specialText(d);
    const Decimal dec = toDecimal(d, precision);
    if (dec.digits == "0")
        return QStringLiteral("0");
    QString out;
    if (dec.negative)
        out += QLatin1Char('-');
    const QString digits = QString::fromLatin1(dec.digits);
    // At 15 digits, 123456789012345 has exponent 14 and stays fixed, while 1e15 has exponent 15
    // and becomes "1E15". At the small end 0.00001 stays fixed and 0.000001 becomes "1E-6".
    if (dec.exponent >= precision || dec.exponent < -5) {
        out += digits.left(1);
        if (digits.size() > 1) {
            out += sep;
            out += digits.mid(1);
        }
        out += QLatin1Char('E');
        out += QString::number(dec.exponent);
        return out;
    }
    if (dec.exponent >= 0) {
        // toDecimal has stripped trailing zeros, so they are put back in front of the separator:
        // 1200 arrives as "12" with exponent 3, needs four integer digits and gets two zeros.
        // Without a fraction no separator is written.
        const int intLen = dec.exponent + 1;
        out += digits.left(intLen);
        if (digits.size() < intLen)
            out += QString(intLen - digits.size(), QLatin1Char('0'));
        if (digits.size() > intLen) {
            out += sep;
            out += digits.mid(intLen);
        }
    } else {
        out += QLatin1Char('0');
        out += sep;
        // The first digit stands at 10^exponent, so -exponent - 1 zeros precede it: 0.0012 has
        // exponent -3 and gets two.
        out += QString(-dec.exponent - 1, QLatin1Char('0'));
        out += digits;
    }
    return out;
}

// Fixed form with `decimals` places, rounded to at most `precision`
// significant digits; places beyond them are zeros.
QString fixedFloat(double d, int precision, int decimals, QChar sep)
{
    if (!std::isfinite(d))
        return specialText(d);
    decimals = std::clamp(decimals, 0, 18);
    const double a = std::fabs(d);
    // A value with more integer digits than `precision` cannot be shown fixed without made-up
    // digits, so it takes the scientific form and `decimals` no longer applies.
    if (a >= std::pow(10.0, precision))
        return generalFloat(d, sep, precision);
    QString out;
    Decimal dec;
    if (a != 0.0) {
        // The `precision` digits are rounded once more to the places shown,
        // a 5 rounding away from zero (11.25 to one place is 11.3).
        dec = toDecimal(a, precision);
        // `sig` is how many leading digits remain visible at the requested places. Rounding the
        // decimal digits instead of the binary value matters: 1.005 is stored slightly below
        // 1.005, but at 15 digits it is "1005", so two places keep three digits and the 5 lifts
        // the result to 1.01.
        const int sig = std::min(precision, dec.exponent + 1 + decimals);
        // With sig 0 the first digit sits just behind the last place shown. To two places, 0.004
        // becomes zero, while 0.006 goes on to the next branch and rounds up to 0.01. A negative
        // sig means the value is too small even for that.
        if (sig < 0 || (sig == 0 && dec.digits[0] < '5')) {
            dec.digits = "0";
        } else if (sig < dec.digits.size()) {
            const bool up = dec.digits[sig] >= '5';
            dec.digits.truncate(sig);
            if (up) {
                // The carry runs leftwards through nines. 9.996 to two places keeps "999", which
                // turns into "000"; the loop falls off the front, so a 1 is prepended and the
                // exponent raised, giving 10.00.
                int i = sig - 1;
                for (; i >= 0 && dec.digits[i] == '9'; --i)
                    dec.digits[i] = '0';
                if (i >= 0)
                    dec.digits[i] = char(dec.digits[i] + 1);
                else
                    dec.digits.prepend('1'), ++dec.exponent;
            }
            while (dec.digits.size() > 1 && dec.digits.endsWith('0'))
                dec.digits.chop(1);
        }
    } else {
        dec.digits = "0";
    }
    const bool zero = dec.digits == "0";
    // The sign is decided after rounding, so -0.004 to two places reads "0.00" and not "-0.00".
    if (std::signbit(d) && !zero)
        out += QLatin1Char('-');
    const QString digits = zero ? QString() : QString::fromLatin1(dec.digits);
    // Places outside the stored digits read as 0, which supplies leading zeros, stripped trailing
    // zeros and places beyond the precision. For 12.5 the exponent is 1, so power -1 maps to index
    // 2, the 5.
    auto digitAt = [&](int power) -> QChar {
        // digit standing for 10^power
        const int idx = dec.exponent - power;
        if (zero || idx < 0 || idx >= digits.size())
            return QLatin1Char('0');
        return digits[idx];
    };
    // Starting at 10^0 or higher guarantees a digit before the separator, as in 0.25.
    const int top = zero ? 0 : std::max(dec.exponent, 0);
    for (int p = top; p >= 0; --p)
        out += digitAt(p);
    if (decimals > 0) {
        out += sep;
        for (int p = -1; p >= -decimals; --p)
            out += digitAt(p);
    }
    return out;
}

} // namespace

QString FloatToStr(double d, const TFormatSettings& fs)
{
    return generalFloat(d, fs.DecimalSeparator);
}

// `precision` limits the significant digits and `digits` sets the decimal places: 1234.5678 with 5
// and 2 gives 1234.60, the last place being filled with a zero.
QString FloatToStrFixed(double d, int precision, int digits, const TFormatSettings& fs)
{
    return fixedFloat(d, precision, digits, fs.DecimalSeparator);
}

namespace {
// Apostrophes (the program's own group mark and the typographic one Swiss settings
// show, "1’000"), blanks and no-break spaces group digits; none is a decimal separator.
bool isGroupMark(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char(' ') || c == QChar(0x00A0) ||
           c == QChar(0x202F);
}
} // namespace

std::optional<double> TryStrToFloat(const QString& text, const TFormatSettings& fs)
{
    // Accepts a sign, digits with at most one user separator, and an optional exponent, and
    // rebuilds them in `c` with "." as the separator. Blanks at the ends are ignored; group marks
    // inside are refused, so callers that allow them must remove them first.
    const QString t = text.trimmed();
    QByteArray c;
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        c += t[i++].toLatin1();
    int mantissaDigits = 0;
    // isDigit also accepts digits of other scripts, which toLatin1 could not carry over; the limit
    // of 128 keeps the scan to 0 to 9.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        c += t[i++].toLatin1();
        ++mantissaDigits;
    }
    if (i < n && t[i] == fs.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            c += t[i++].toLatin1();
            ++mantissaDigits;
        }
    }
    // One digit on either side of the separator is enough, so ".5" and "5." pass this test, but a
    // lone sign or separator does not.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'))) {
        c += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c += t[i++].toLatin1();
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            c += t[i++].toLatin1();
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    // Leftover characters refuse the whole text, so "12x" is not read as 12.
    if (i != n)
        return std::nullopt;
    // from_chars reads "." whatever the C library's locale says, and takes no "+".
    const char* first = c.constData();
    const char* last = first + c.size();
    if (first != last && *first == '+')
        ++first;
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v);
    // A number outside the range of a double, such as 1E999, sets the error code and is refused
    // instead of becoming infinity.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return v;
}

// Finite values are written without group marks and with the separator of `fs`, so EditValue with
// the same settings passes the text straight to TryStrToFloat.
QString EditText(double v, int decimals, const TFormatSettings& fs)
{
    return fixedFloat(v, 15, decimals, fs.DecimalSeparator);
}

namespace {
// "1.000.000" or "12.500": one to three digits not led by a 0, then groups of three each
// led by `mark`.
bool isGrouped(QStringView whole, QChar mark)
{
    qsizetype i = 0;
    if (i < whole.size() && (whole[i] == QLatin1Char('+') || whole[i] == QLatin1Char('-')))
        ++i;
    const auto groups = whole.mid(i).split(mark);
    // Requiring a first group of one to three digits without a leading 0 separates grouping from a
    // fraction: "1.000" passes, but "0.125" and "1234.567" fail and can be taken as decimals.
    if (groups.size() < 2 || groups.front().isEmpty() || groups.front().size() > 3 ||
        groups.front().front() == QLatin1Char('0'))
        return false;
    for (qsizetype g = 0; g < groups.size(); ++g)
        if ((g > 0 && groups[g].size() != 3) ||
            !std::all_of(groups[g].begin(), groups[g].end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            return false;
    return true;
}

// A typed text split for EditValue: its mantissa (before any exponent) and the other habit's mark.
struct EditParts {
    QString text;
    // `sep` is the user's decimal separator and `other` the comma or point it is not; `marks`
    // counts `other` within the mantissa.
    QChar sep, other;
    qsizetype mantissaLength = 0;
    qsizetype marks = 0;
    // The view points into `text`, so it must not outlive this object or a change to that string.
    QStringView mantissa() const { return QStringView(text).left(mantissaLength); }
};

EditParts editParts(const QString& text, const TFormatSettings& fs)
{
    EditParts p;
    p.text = text.trimmed();
    p.sep = fs.DecimalSeparator;
    p.other = p.sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // The exponent is cut off first so that marks and groups are judged on the mantissa alone;
    // without an E the mantissa is the whole text.
    qsizetype exponent = p.text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (exponent < 0)
        exponent = p.text.size();
    p.mantissaLength = exponent;
    p.marks = p.mantissa().count(p.other);
    return p;
}

// One mark of the other habit in a whole number grouped by it: "1.000" under a decimal comma.
bool twoReadings(const EditParts& p)
{
    return p.marks == 1 && !p.mantissa().contains(p.sep) && isGrouped(p.mantissa(), p.other);
}
} // namespace

std::optional<double> EditValue(const QString& text, const TFormatSettings& fs)
{
    const EditParts p = editParts(text, fs);
    const QString& t = p.text;
    // Without a mark of the other habit there is nothing to interpret, and the strict reader
    // decides alone.
    if (p.marks == 0)
        return TryStrToFloat(t, fs);
    // The other habit's mark: group marks before the user's separator or in a whole number
    // ("1.012,5", "1.000.000"); else the decimal separator where it cannot be a group mark
    // ("0.75", "0.125"). "1.000" is refused: it is 1 in one habit and 1000 in the other.
    if (twoReadings(p))
        return std::nullopt;
    const qsizetype at = p.mantissa().indexOf(p.sep);
    QString read;
    // With a decimal comma, "1.012,5" has its comma at 5, so "1.012" must be properly grouped.
    // Without a comma, two or more marks can only be group marks, so the whole mantissa is tested.
    // "1,012.5" fails here, because "1" before the comma has no groups.
    if (at >= 0 || p.marks > 1) {
        const QStringView whole = at >= 0 ? p.mantissa().left(at) : p.mantissa();
        if (!isGrouped(whole, p.other))
            return std::nullopt;
        // Marks are removed from the whole part only: "1.012" and ",5" join to "1012,5". A mark
        // left behind the separator, as in "1,5.3" after a grouped whole part, stays in the text
        // and makes TryStrToFloat refuse it.
        read = whole.toString().remove(p.other) + t.mid(whole.size());
    } else {
        read = t;
        // The mantissa starts at the front of the text, so its index also fits `read`. "0.75"
        // becomes "0,75" under a decimal comma.
        read[p.mantissa().indexOf(p.other)] = p.sep;
    }
    return TryStrToFloat(read, fs);
}

// Tells the message builders why EditValue refused a text: ambiguous rather than malformed.
bool EditTwoReadings(const QString& text, const TFormatSettings& fs)
{
    const EditParts p = editParts(text, fs);
    if (!twoReadings(p))
        return false;
    // Both readings are numbers: the mark as the separator gives one of them.
    QString asSeparator = p.text;
    asSeparator[p.mantissa().indexOf(p.other)] = p.sep;
    // twoReadings looks at the mantissa alone, so a broken exponent such as "1.000Ex" gets this
    // far. Parsing the full text rules it out, and it is then reported as malformed.
    return TryStrToFloat(asSeparator, fs).has_value();
}

// A sample number for messages, showing the user's own separator and no group marks.
QString EditShape(const TFormatSettings& fs)
{
    return QStringLiteral("1234") + fs.DecimalSeparator + QLatin1Char('5');
}

QString EditNoValue()
{
    return QStringLiteral("no value");
}

double EditNumber(const QString& text)
{
    if (const std::optional<double> v = EditValue(text))
        return *v;
    if (EditTwoReadings(text))
        throw EConvertError(
            QStringLiteral("'%1' has two readings: type %2").arg(text.trimmed(), EditShape()).toStdString());
    // Passing both arguments in one arg call fills the places together, so a "%2" typed by the
    // user is not itself replaced.
    throw EConvertError(QStringLiteral("'%1' is not in the form %2").arg(text.trimmed(), EditShape()).toStdString());
}

// Builds the message and does not check whether the text is acceptable; it is meant for text that
// EditValue has already refused.
QString EditRefusal(const QString& field, const QString& text, const QString& shape)
{
    if (EditTwoReadings(text))
        return QStringLiteral("%1: '%2' has two readings: type %3").arg(field, text.trimmed(), shape);
    return QStringLiteral("%1: '%2' is not in the form %3").arg(field, text.trimmed(), shape);
}

std::optional<double> FileNumber(const QString& text)
{
    const QString t = text.trimmed();
    const QString upper = t.toUpper();
    if (upper == QLatin1String("NAN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (upper == QLatin1String("INF") || upper == QLatin1String("+INF"))
        return std::numeric_limits<double>::infinity();
    if (upper == QLatin1String("-INF"))
        return -std::numeric_limits<double>::infinity();
    // The writer puts no group marks and the user's decimal separator, whatever it is; so
    // "10.000" and "10,000" are both the 10 written under one locale or the other.
    QByteArray c;
    c.reserve(t.size());
    bool separator = false;
    bool exponent = false;
    int digits = 0;
    int exponentDigits = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        // Group marks are skipped in the mantissa, so "1'000.5" is 1000.5, but one after the E
        // refuses the text.
        if (isGroupMark(ch)) {
            if (exponent)
                return std::nullopt;
            continue;
        }
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            (exponent ? exponentDigits : digits) += 1;
            c += char(ch.unicode());
        } else if (ch == QLatin1Char('+') || ch == QLatin1Char('-')) {
            // `c` holds what has been accepted so far, so a sign may come first or directly after
            // the E and nowhere else.
            const char before = c.isEmpty() ? 0 : c.back();
            if (!c.isEmpty() && before != 'e')
                return std::nullopt;
            c += char(ch.unicode());
        } else if (ch == QLatin1Char('E') || ch == QLatin1Char('e')) {
            if (exponent || digits == 0)
                return std::nullopt;
            exponent = true;
            c += 'e';
        } else if (ch.isLetterOrNumber() || ch.isSpace() || exponent || separator) {
            return std::nullopt;
        } else {
            // The first remaining symbol counts as the decimal separator, whatever it is; a second
            // one, or one in the exponent, is refused by the branch above. "1,5" and "1.5" both
            // give 1.5, while "1,234.5" is refused.
            separator = true;
            c += '.';
        }
    }
    if (digits == 0 || (exponent && exponentDigits == 0))
        return std::nullopt;
    bool ok = false;
    const double v = c.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

double StrToFloat(const QString& text, const TFormatSettings& fs)
{
    if (auto v = TryStrToFloat(text, fs))
        return *v;
    throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
}

// ---------------------------------------------------------------- YFloat

QString YFloat::ToSql(double d)
{
    // The separator is fixed to a point so that the text does not change with the user's format
    // settings.
    return generalFloat(d, QLatin1Char('.'));
}

// `length` counts the digits before the point, without the sign or the decimals: -3.5 with length
// 3 and one decimal gives "-003.5".
QString YFloat::Str_leading_zeros(double nValue, int length, int digits)
{
    // The rounded text is padded: rounding may add a digit (9.996 gives 10.00)
    // or leave nothing of a small negative value (-0.0049 gives 0.00).
    const QString number = fixedFloat(nValue < 0 ? -nValue : nValue, 12, digits, QLatin1Char('.'));
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const qsizetype integerDigits = point < 0 ? number.size() : point;
    const bool zero = std::all_of(number.begin(), number.end(),
                                  [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    // The sign stands in front of the padding, so the text stays a number.
    QString out = nValue < 0 && !zero ? QStringLiteral("-") : QString();
    // A longer integer part is kept whole: the padding count is held at 0 instead of going
    // negative.
    out += QString(std::max<qsizetype>(0, length - integerDigits), QLatin1Char('0'));
    return out + number;
}

// The inverse of YByteArray::getSingle, most significant byte first: 1.0 gives 3F 80 00 00.
ByteArray YFloat::ToByteArray(float s)
{
    std::uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

// ---------------------------------------------------------------- YString

std::optional<double> YString::TryToFloat(const QString& str)
{
    const QString upper = str.toUpper();
    if (upper == QLatin1String("NAN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (upper == QLatin1String("INF"))
        return std::numeric_limits<double>::infinity();
    if (upper == QLatin1String("-INF"))
        return -std::numeric_limits<double>::infinity();
    const TFormatSettings& fs = FormatSettings();
    QString clean;
    clean.reserve(str.size());
    for (QChar c : str) {
        if (isGroupMark(c))
            continue;
        const bool keep = c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('E') ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        // Point and comma both turn into the user's separator, so "1,5" and "1.5" read alike under
        // either setting. "1.000,5" ends up with two separators and is refused by TryStrToFloat.
        clean += keep ? c : fs.DecimalSeparator;
    }
    return TryStrToFloat(clean, fs);
}

double YString::ToFloat(const QString& str)
{
    if (auto v = TryToFloat(str))
        return *v;
    throw EConvertError("'" + str.toStdString() + "' is not a valid floating point value");
}

// Accepts "+1" in addition to the texts YBoolean::parse takes; the match is just as exact.
bool YString::ToBoolean(const QString& str)
{
    return str == QLatin1String("true") || str == QLatin1String("1") || str == QLatin1String("+1");
}

// Decodes UTF-8 bytes into UTF-16 text. The lead byte gives the number of following bytes and the
// top bits of the code point, and each following byte adds six bits: E2 82 AC starts with 2,
// becomes 0x82 and then 0x20AC.
QString YString::ToUtf8(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const int n = bytes.size();
    int i = 0;
    while (i < n) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        int follow;
        std::uint32_t cp;
        if (c < 0x80) {
            out += QChar(c);
            ++i;
            continue;
        } else if (c >= 0xC0 && c <= 0xDF) {
            follow = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF7) {
            follow = 3;
            cp = c & 0x07;
        } else if (c >= 0xF8 && c <= 0xFB) {
            follow = 4;
            cp = c & 0x03;
        } else if (c >= 0xFC && c <= 0xFD) {
            follow = 5;
            cp = c & 0x01;
        } else {
            ++i; // stray continuation byte, 0xFE or 0xFF
            continue;
        }
        // The last byte needed is at i + follow, so this test must come before the loop that reads
        // it.
        if (i + follow >= n)
            break; // a sequence cut off by the end of the text is dropped
        for (int k = 1; k <= follow; ++k)
            cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i + k]) & 0x3F);
        i += follow + 1;
        if (cp > 0x10FFFF) {
            out += QChar(0xFFFD);
        } else if (cp > 0xFFFF) {
            // Code points above 0xFFFF do not fit one QChar; fromUcs4 turns them into a surrogate
            // pair.
            const char32_t u = cp;
            out += QString::fromUcs4(&u, 1);
        } else {
            out += QChar(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Encodes UTF-16 text as UTF-8 bytes, the opposite direction of ToUtf8. Three bytes per unit is
// the most needed, since a surrogate pair takes four bytes for two units.
QByteArray YString::Utf8ToStr(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            // Two-byte form: U+00E9 splits into 3 and 0x29 and becomes C3 A9.
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Both halves of a pair are joined before encoding: D83D DE00 is U+1F600 and becomes
            // F0 9F 98 80. The extra step of `i` keeps the low half from being encoded again.
            const char32_t cp = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            // A surrogate without its partner also lands here and is written as three bytes, which
            // ToUtf8 turns back into the same unit.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

namespace {
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    // strchr also finds the terminating zero, hence the separate test for '\0'. A character
    // outside the alphabet counts as 61, the value of '9', rather than stopping the decoding.
    const char* p = std::strchr(kBase64, c);
    if (c == '\0' || !p)
        return 61;
    return int(p - kBase64);
}
} // namespace

QString YString::EncodeBase64(const QByteArray& clearText)
{
    QByteArray in = clearText;
    // The outer modulo turns 3 into 0 for lengths that already divide by three. One byte 0x41 gets
    // two zero bytes, encodes as "QQAA", and the last two characters are then overwritten to give
    // "QQ==".
    const int pad = (3 - in.size() % 3) % 3;
    in.append(pad, '\0');
    QString out;
    for (int i = 0; i < in.size(); i += 3) {
        const std::uint32_t v = (std::uint8_t(in[i]) << 16) | (std::uint8_t(in[i + 1]) << 8) | std::uint8_t(in[i + 2]);
        out += QLatin1Char(kBase64[(v >> 18) & 63]);
        out += QLatin1Char(kBase64[(v >> 12) & 63]);
        out += QLatin1Char(kBase64[(v >> 6) & 63]);
        out += QLatin1Char(kBase64[v & 63]);
    }
    for (int k = 0; k < pad; ++k)
        out[out.size() - 1 - k] = QLatin1Char('=');
    return out;
}

QByteArray YString::DecodeBase64(const QString& cipherText)
{
    // Text that is not made of whole groups of four gives an empty result, the same as an empty
    // input.
    if (cipherText.size() < 4 || cipherText.size() % 4 != 0)
        return {};
    QByteArray out;
    const QByteArray in = cipherText.toLatin1();
    for (int i = 0; i < in.size(); i += 4) {
        std::uint32_t v = 0;
        // Padding counts as six zero bits to keep the group aligned; the bytes it produces are cut
        // off at the end. "QQ==" gives 41 00 00 and loses two.
        for (int k = 0; k < 4; ++k)
            v = (v << 6) | std::uint32_t(in[i + k] == '=' ? 0 : base64Value(in[i + k]));
        out += char(v >> 16);
        out += char(v >> 8);
        out += char(v);
    }
    int trailing = 0;
    for (int k = in.size() - 1; k >= 0 && in[k] == '='; --k)
        ++trailing;
    // The limit matters for text such as "====", where four padding characters face three decoded
    // bytes.
    out.chop(std::min(trailing, int(out.size())));
    return out;
}

QString YString::Encode64ByteArray(const ByteArray& bt)
{
    return EncodeBase64(QByteArray(reinterpret_cast<const char*>(bt.data()), int(bt.size())));
}

ByteArray YString::Decode64ByteArray(const QString& cipherText)
{
    const QByteArray b = DecodeBase64(cipherText);
    return ByteArray(b.begin(), b.end());
}

namespace {
// Trims blanks and control characters at both ends.
QString trimControl(const QString& s)
{
    // Unlike QString::trimmed, this leaves no-break spaces and other blanks above 0x20 in place.
    int a = 0, b = s.size();
    while (a < b && s[a].unicode() <= 0x20)
        ++a;
    while (b > a && s[b - 1].unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}
} // namespace

QStringList YString::Split(const QString& str, const QString& split, bool dotrim)
{
    QStringList list;
    if (str.isEmpty())
        return list;
    // A separator at least as long as the text yields the text as a single entry, even if the two
    // are equal. This return also bypasses the removal of empty entries below.
    if (split.size() >= str.size()) {
        list << (dotrim ? trimControl(str) : str);
        return list;
    }
    int from = 0;
    for (;;) {
        const int at = str.indexOf(split, from, Qt::CaseSensitive);
        const QString piece = at < 0 ? str.mid(from) : str.mid(from, at - from);
        list << (dotrim ? trimControl(piece) : piece);
        if (at < 0)
            break;
        from = at + split.size();
    }
    // Empty pieces are dropped after trimming: "a;;b;" gives a and b, and with trimming "a; ;b"
    // does too. Positions in the list therefore do not match field positions in the text.
    list.removeAll(QString());
    return list;
}

QString YString::StringReplace(const QString& source, const QString& oldPattern, const QString& newPattern)
{
    // The loop advances by the pattern's length, so an empty pattern has to be turned away before
    // it starts.
    if (oldPattern == newPattern || source.isEmpty() || oldPattern.isEmpty())
        return source;
    QString out;
    int from = 0;
    for (;;) {
        const int at = source.indexOf(oldPattern, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        // The search runs on the source and not on the output, so inserted text is not searched
        // again: replacing "a" with "aa" in "aba" gives "aabaa".
        out += source.mid(from, at - from);
        out += newPattern;
        from = at + oldPattern.size();
    }
    out += source.mid(from);
    return out;
}

// ---------------------------------------------------------------- YDateTime

namespace {
constexpr double kDate2000 = 36526.0; // 2000-01-01 as a date-time

// Whole days and milliseconds of the day, the time rounded to milliseconds.
void splitDateTime(TDateTime dt, std::int64_t& days, std::int64_t& ms)
{
    dt = ClampDateTime(dt);
    days = static_cast<std::int64_t>(std::trunc(dt));
    // The time part is the distance from the truncated day, so -1.25 gives day -1 and a quarter of
    // a day. Rounding just before midnight can give a full kMsPerDay with no carry into `days`;
    // sums of both parts, as in DateTimeToGsmTime, still come out right.
    ms = static_cast<std::int64_t>(std::llround(std::fabs(dt - std::trunc(dt)) * double(kMsPerDay)));
}

QString hhnnss(std::uint32_t seconds)
{
    // Callers pass less than 86400 seconds, which keeps the hours at 23 or below; 3661 gives
    // 01:01:01.
    return my_Tools::two_digits(int(seconds / 3600)) + QLatin1Char(':') + my_Tools::two_digits(int(seconds / 60 % 60)) +
           QLatin1Char(':') + my_Tools::two_digits(int(seconds % 60));
}
} // namespace

TDateTime YDateTime::GsmTimeToDateTime(std::int64_t seconds)
{
    return kDate2000 + double(seconds) / 86400.0;
}

std::int64_t YDateTime::DateTimeToGsmTime(TDateTime dt)
{
    std::int64_t days, ms;
    splitDateTime(dt, days, ms);
    // Days and milliseconds are added as integers and rounded to seconds once at the end. Moments
    // before 2000 give a negative count.
    const std::int64_t since2000 = (days - std::int64_t(kDate2000)) * kMsPerDay + ms;
    return static_cast<std::int64_t>(std::nearbyint(double(since2000) / 1000.0));
}

TDateTime YDateTime::interval2time(std::uint32_t interval)
{
    const std::uint32_t days = interval / 86400;
    const std::uint32_t rest = interval % 86400;
    return double(days) + (double(rest) / 3600.0) / 24.0;
}

QString YDateTime::intervall2time_string(std::uint32_t intervall)
{
    if (intervall < 86400)
        return hhnnss(intervall);
    // 90061 seconds is one day and 3661 seconds, shown as 1, the translated word and 01:01:01.
    return QString::number(intervall / 86400) + QLatin1Char(' ') +
           TTranslator::getInstance().translate(QStringLiteral("days"), QStringLiteral("day(s)")) + QLatin1Char(' ') +
           hhnnss(intervall % 86400);
}

std::uint32_t YDateTime::DateTime2Word(TDateTime dt)
{
    std::int64_t days, ms;
    splitDateTime(dt, days, ms);
    // Counts seconds from day 0 of the date-time scale, not from 2000, and cuts off the
    // milliseconds where DateTimeToGsmTime rounds.
    return static_cast<std::uint32_t>(days * 86400 + ms / 1000);
}

int YDateTime::datetime2seconds(TDateTime dt)
{
    dt = ClampDateTime(dt);
    // Rounding means that the last half second of a day gives 86400, so the result is not limited
    // to 86399.
    return static_cast<int>(std::nearbyint((dt - std::trunc(dt)) * 86400.0));
}

std::uint16_t YDateTime::TimeToWord(TDateTime dt)
{
    std::int64_t days, ms;
    splitDateTime(dt, days, ms);
    return static_cast<std::uint16_t>(ms / 1000);
}

QString YDateTime::toIntervall(TDateTime dt)
{
    // A span of more than about 68 years is shown as the longest an int holds.
    const double sec = std::nearbyint(std::isnan(dt) ? 0.0 : dt * 86400.0);
    // The lower bound is one above the smallest int because the int overload takes std::abs, whose
    // result for the smallest int would not fit.
    return toIntervall(static_cast<int>(std::clamp(sec, double(std::numeric_limits<int>::min() + 1),
                                                   double(std::numeric_limits<int>::max()))));
}

QString YDateTime::toIntervall(int sec)
{
    QString out = sec >= 0 ? QStringLiteral("~ +") : QStringLiteral("~ ");
    // The size picks the unit: seconds up to 10 minutes, minutes up to 2 hours, hours up to 2
    // days, then days. 5400 gives "~ +90 min". For negative spans the minus sign comes from the
    // number itself.
    const int m = std::abs(sec);
    if (m <= 600)
        return out + QString::number(sec) + QStringLiteral(" sec");
    if (m <= 7200)
        return out + QString::number(std::nearbyint(sec / 60.0), 'f', 0) + QStringLiteral(" min");
    if (m <= 172800)
        return out + QString::number(std::nearbyint(sec / 3600.0), 'f', 0) + QStringLiteral(" h");
    return out + QString::number(std::nearbyint(sec / 86400.0), 'f', 0) + QStringLiteral(" days");
}

TDateTime YDateTime::EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    // Month and day may lie outside their usual range and roll over. Counting from 1 January keeps
    // addMonths from shortening the day: month 14, day 30 of 2023 goes to 1 February 2024 and then
    // 29 days on to 1 March.
    const QDate d = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    const double ms = double(hour) * 3600000.0 + double(min) * 60000.0 + double(sec) * 1000.0 + double(msec);
    // Day 0 is 30 December 1899, so 1 January 2000 gives 36526, matching kDate2000. Hours past 23
    // carry over into the day: 25 hours adds one day and one hour.
    return double(QDate(1899, 12, 30).daysTo(d)) + ms / double(kMsPerDay);
}

// ---------------------------------------------------------------- my_Tools

namespace my_Tools {

float get_single_be(const std::uint8_t* values)
{
    // Reads three bytes and sets the lowest mantissa byte to zero, giving a single of reduced
    // precision: 3F 80 00 is 1.0.
    const std::uint8_t four[4] = {values[0], values[1], values[2], 0};
    return YByteArray::getSingle(four);
}

std::uint32_t get_longword_be(const std::uint8_t* rec)
{
    return YByteArray::GetLongWord(rec);
}

TDateTime gsm_time_to_datetime(std::uint32_t x)
{
    return YDateTime::GsmTimeToDateTime(std::int64_t(x));
}

// Sorts the entries from `start` to `end`, both included, in place and ascending by numeric value,
// so "9" comes before "10". Bounds outside the list leave it unchanged. An entry that ToFloat
// cannot read throws, possibly after some entries have been swapped.
void quicksort_by_float(QStringList& list, int start, int end)
{
    if (start >= end || start < 0 || end >= list.size())
        return;
    int i = start, j = end;
    const double pivot = YString::ToFloat(list[(start + end) / 2]);
    while (i <= j) {
        while (YString::ToFloat(list[i]) < pivot)
            ++i;
        while (YString::ToFloat(list[j]) > pivot)
            --j;
        // Equal positions must also pass, so that both indexes move on and the loop ends; the two
        // remaining ranges then do not overlap.
        if (i <= j) {
            list.swapItemsAt(i, j);
            ++i;
            --j;
        }
    }
    if (start < j)
        quicksort_by_float(list, start, j);
    if (i < end)
        quicksort_by_float(list, i, end);
}

QString replace_all(const QString& text, const QString& oldText, const QString& newText)
{
    return YString::StringReplace(text, oldText, newText);
}

QString insert_after_first(const QString& text, const QString& pattern, const QString& ins)
{
    if (pattern.isEmpty())
        return text;
    QString out;
    int from = 0;
    for (;;) {
        const int at = text.indexOf(pattern, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        // The insertion goes after the first character of each match, not after the whole pattern:
        // "-" for "ab" in "ab ab" gives "a-b a-b". The search resumes one character on, so
        // overlapping matches count: "aa" in "aaa" gives "a-a-a".
        out += text.mid(from, at + 1 - from);
        out += ins;
        from = at + 1;
    }
    out += text.mid(from);
    return out;
}

QString two_digits(int a)
{
    return a < 10 ? QLatin1Char('0') + QString::number(a) : QString::number(a);
}

} // namespace my_Tools

std::optional<double> EditValueWithin(const QString& text, double lowest, double highest, const TFormatSettings& fs)
{
    // A text with one clear reading is returned as it is, even outside the range; the limits serve
    // to settle ambiguous texts, and a caller needing a bound must check it.
    if (const std::optional<double> v = EditValue(text, fs))
        return v;
    // EditValue refuses a whole number of groups of three with one mark of the other habit
    // ("1.000" under a decimal comma) and no separator of the user's: the mark is the decimal
    // separator in one reading and a group mark in the other.
    const QString t = text.trimmed();
    const QChar sep = fs.DecimalSeparator;
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    if (t.count(other) != 1 || t.contains(sep) || t.contains(QLatin1Char('E'), Qt::CaseInsensitive) ||
        !isGrouped(t, other))
        return std::nullopt;
    QString asDecimal = t;
    asDecimal[t.indexOf(other)] = sep;
    const std::optional<double> readings[] = {TryStrToFloat(asDecimal, fs),
                                              TryStrToFloat(QString(t).remove(other), fs)};
    std::optional<double> inside;
    // Both limits are inclusive. Under a decimal comma "1.000" is 1 for the range 0 to 10 and 1000
    // for 500 to 2000, but stays refused for 0 to 5000.
    for (const std::optional<double>& r : readings)
        if (r && *r >= lowest && *r <= highest) {
            if (inside)
                return std::nullopt; // both readings lie in the range
            inside = r;
        }
    return inside;
}

// Works like EditNumber, but the exception text starts with the field's name.
double EditNumberOf(const QString& field, const QString& text)
{
    if (const std::optional<double> v = EditValue(text))
        return *v;
    throw EConvertError(EditRefusal(field, text).toStdString());
}
