#pragma once
// The stateless toolbox every subsystem uses: locale-tolerant numbers,
// numbers written with a point, logger time, big-endian bytes and bits.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

using ByteArray = std::vector<std::uint8_t>;
// Days since 1899-12-30, the fraction being the time of day (local time).
using TDateTime = double;
inline constexpr std::int64_t kMsPerDay = 86400000;

// Raised where a text is no number (the callers decide the fallback).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class YBooleanFormat { EnableDisable, TrueFalse };

class YBoolean {
public:
    static QString ToStr(bool b);
    static QString ToStr(bool b, YBooleanFormat format);
    static int ToInt(bool b) { return b ? 1 : 0; }
    static bool readBit(std::uint8_t b, int pos);
    static std::uint8_t writeBit(std::uint8_t b, int pos, bool bit);
    static bool parse(const QString& str);
};

class YByte {
public:
    static int getHighNibble(std::uint8_t b) { return b >> 4; }
    static int getLowNibble(std::uint8_t b) { return b & 0x0F; }
    static bool readBit(std::uint8_t b, int pos) { return YBoolean::readBit(b, pos); }
    static std::uint8_t writeBit(std::uint8_t b, int pos, bool bit) { return YBoolean::writeBit(b, pos, bit); }
};

// Accessors of 16-bit status words and channel masks (bit n = channel n).
class YWord {
public:
    static bool readBit(std::uint16_t b, int pos);
    static std::uint16_t writeBit(std::uint16_t b, int pos, bool bit);
};

class YByteArray {
public:
    // IEEE single from four bytes, most significant first.
    static float getSingle(const std::uint8_t* bytes);
    // Unsigned 32-bit value of four bytes, most significant first.
    static std::uint32_t GetLongWord(const std::uint8_t* bytes);
    // Every byte in decimal followed by one blank ("1 2 255 ").
    static QString toString(const ByteArray& bytes);
};

class YFloat {
public:
    // General form with a point: up to 15 significant digits, "E" exponent.
    static QString ToSql(double d);
    // Zero-padded integer part, fixed decimals and a point ("005.25").
    static QString Str_leading_zeros(double nValue, int length, int digits);
    // The four bytes of a single, most significant first.
    static ByteArray ToByteArray(float s);
};

class YString {
public:
    // Reads a number stored under any locale (headers, settings); throws EConvertError.
    // Typed text is read by EditValue, which never guesses a separator.
    static double ToFloat(const QString& str);
    // As ToFloat, without the exception.
    static std::optional<double> TryToFloat(const QString& str);
    static bool ToBoolean(const QString& str);
    static QString ToSQL(const QString& str) { return str; }
    // Decodes a UTF-8 byte string (the name runs against the direction).
    static QString ToUtf8(const QByteArray& bytes);
    // Encodes text into a UTF-8 byte string.
    static QByteArray Utf8ToStr(const QString& text);
    static QString EncodeBase64(const QByteArray& clearText);
    static QByteArray DecodeBase64(const QString& cipherText);
    static QString Encode64ByteArray(const ByteArray& bt);
    static ByteArray Decode64ByteArray(const QString& cipherText);
    static QStringList Split(const QString& str, const QString& split, bool dotrim);
    static QStringList WSplit(const QString& str, const QString& split, bool dotrim)
    {
        return Split(str, split, dotrim);
    }
    static QString StringReplace(const QString& source, const QString& oldPattern, const QString& newPattern);
};

class YDateTime {
public:
    // Logger time: whole seconds since 2000-01-01 00:00:00, no zone conversion.
    static TDateTime GsmTimeToDateTime(std::int64_t seconds);
    static std::int64_t DateTimeToGsmTime(TDateTime dt);
    static TDateTime interval2time(std::uint32_t interval);
    static QString intervall2time_string(std::uint32_t intervall);
    static std::uint32_t DateTime2Word(TDateTime dt);
    static int datetime2seconds(TDateTime dt);
    static std::uint16_t TimeToWord(TDateTime dt);
    static QString toIntervall(TDateTime dt);
    static QString toIntervall(int sec);
    static TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
};

// The plain byte and text routines the device layer decodes pages with.
namespace my_Tools {
// The device's 24-bit sample: three bytes, most significant first, 0 below.
float get_single_be(const std::uint8_t* values);
inline int get_high_nibble(std::uint8_t a)
{
    return a >> 4;
}
inline int get_low_nibble(std::uint8_t a)
{
    return a & 0x0F;
}
std::uint32_t get_longword_be(const std::uint8_t* rec);
TDateTime gsm_time_to_datetime(std::uint32_t x);
// Sorts entries [start, end] ascending by their YString::ToFloat value.
void quicksort_by_float(QStringList& list, int start, int end);
QString replace_all(const QString& text, const QString& oldText, const QString& newText);
QString insert_after_first(const QString& text, const QString& pattern, const QString& ins);
QString two_digits(int a);
} // namespace my_Tools
