// Text, number, time and byte helpers.

#include "core/FormatSettings.h"
#include "core/YUtils.h"
#include "separator_settings.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FloatCase {
    const char* text;
    double expected; // NaN: expect NaN
};

// The parameter is the decimal separator in force. Each TEST_P below runs once with a comma and
// once with a point, and expects the same results both times.
class ToFloatUnderSeparator : public ::testing::TestWithParam<char> {};

TEST_P(ToFloatUnderSeparator, ReadsNumbersWrittenUnderAnyLocale)
{
    ScopedFormatSettings fs(withSeparator(QLatin1Char(GetParam())));
    const double inf = std::numeric_limits<double>::infinity();
    // Apostrophe, space and no-break space are skipped as grouping, and a lone comma or point is
    // the decimal mark. The case of the letter matters: "1E5" is 100000, while "1e5" reads as 1.5,
    // as if the e were a decimal mark. FileNumber treats the small e differently.
    const FloatCase cases[] = {
        {"3,5", 3.5},   {"3.5", 3.5},      {"1'234.5", 1234.5},  {"1 234,5", 1234.5}, {"1\u00a0234,5", 1234.5},
        {"1e5", 1.5},   {"1E5", 100000.0}, {"-2.5E-3", -0.0025}, {"+7", 7.0},         {"INF", inf},
        {"-inf", -inf}, {"12", 12.0},      {"0", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(YString::ToFloat(QString::fromUtf8(c.text)), c.expected);
    }
    // NaN compares unequal to itself, so it can't go through the table's EXPECT_DOUBLE_EQ and
    // needs std::isnan.
    EXPECT_TRUE(std::isnan(YString::ToFloat(QStringLiteral("nan"))));
    EXPECT_TRUE(std::isnan(YString::ToFloat(QStringLiteral("NaN"))));
}

TEST_P(ToFloatUnderSeparator, RefusesTextThatIsNoNumber)
{
    ScopedFormatSettings fs(withSeparator(QLatin1Char(GetParam())));
    // "1.234,5" mixes both marks, "E5" has no digits before the exponent, "1E" none after it, and
    // a lone apostrophe leaves nothing to read. For the same text ToFloat throws and TryToFloat
    // returns an empty optional.
    for (const char* bad : {"", "1.234,5", "abc", "E5", "1E", "--1", "1-", "'", "1.2.3"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(YString::ToFloat(QString::fromUtf8(bad)), EConvertError);
        EXPECT_FALSE(YString::TryToFloat(QString::fromUtf8(bad)).has_value());
    }
}

TEST_P(ToFloatUnderSeparator, ToSqlWritesGeneralFormWithAPoint)
{
    ScopedFormatSettings fs(withSeparator(QLatin1Char(GetParam())));
    // The text carries at most 15 significant digits, so 0.1 + 0.2 prints as 0.3. Fifteen integer
    // digits still print plainly, while sixteen switch to an exponent and round the last digit. On
    // the small side 0.00001 stays plain and 0.000001 becomes 1E-6. The exponent has neither a
    // plus sign nor padding.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.5, "2.5"},
        {1000000.0, "1000000"},
        {0.000001, "1E-6"},
        {0.00001, "0.00001"},
        {1e20, "1E20"},
        {-1.5e-7, "-1.5E-7"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.1 + 0.2, "0.3"},
        {-42.0, "-42"},
        {0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(YFloat::ToSql(c.value), QLatin1String(c.text));
    }
}

// A number in a file reads as the writer wrote it, whichever decimal separator the writer
// and the reader use: "10.000" and "10,000" are a 10 bar range written under either.
TEST_P(ToFloatUnderSeparator, AFileNumberReadsAsWrittenUnderAnyLocale)
{
    ScopedFormatSettings fs(withSeparator(QLatin1Char(GetParam())));
    const double inf = std::numeric_limits<double>::infinity();
    // A single comma or point is taken as the decimal mark even with three digits after it, so
    // "10,000" is 10 and not ten thousand. Surrounding white space is skipped, and here, unlike in
    // ToFloat, a small e starts an exponent: "1e3" is 1000.
    const FloatCase cases[] = {
        {"1.5", 1.5},         {"1,5", 1.5},        {"1'000.5", 1000.5},       {"10.000", 10.0},
        {"10,000", 10.0},     {"-2,500", -2.5},    {"1,125", 1.125},          {"999.000", 999.0},
        {"1 234,5", 1234.5},  {"0,25", 0.25},      {"\r\n   7.5\r\n ", 7.5}, {"\t5", 5.0},
        {"2.5E-1", 0.25},     {"1E5", 100000.0},   {"1e3", 1000.0},           {"45123,541666667", 45123.541666667},
        {"-INF", -inf},       {"inf", inf},        {"+7", 7.0},               {".5", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = FileNumber(QString::fromUtf8(c.text));
        // ASSERT leaves the test at once, which keeps the next line from dereferencing an empty
        // optional.
        ASSERT_TRUE(v.has_value());
        EXPECT_DOUBLE_EQ(*v, c.expected);
    }
    // With value_or(0) a refused text turns into 0, which fails the isnan check, so no separate
    // has_value test is needed.
    EXPECT_TRUE(std::isnan(FileNumber(QStringLiteral("NaN")).value_or(0)));
    // The whole text has to be a number: a unit after it, a hexadecimal prefix or a fraction in
    // the exponent refuses it, and so does a mark without digits.
    for (const char* bad : {"", "1.234,5", "1.2.3", "5 mm", "0x10", "high", "E5", "1E", "--1", "1-", "'", ",", "1E5.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FileNumber(QString::fromUtf8(bad)).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, ToFloatUnderSeparator, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? "Comma" : "Point"; });

TEST(FloatToStr, UsesTheUserDecimalSeparator)
{
    ScopedFormatSettings fs(withSeparator(QLatin1Char(',')));
    EXPECT_EQ(FloatToStr(2.5), QLatin1String("2,5"));
    EXPECT_EQ(FloatToStr(9.80665), QLatin1String("9,80665"));
    EXPECT_EQ(FloatToStrFixed(3.14159, 7, 2), QLatin1String("3,14"));
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("2,5")), 2.5);
    // StrToFloat holds to the separator in force and throws on the other one, whereas
    // YString::ToFloat reads either.
    EXPECT_THROW(StrToFloat(QStringLiteral("2.5")), EConvertError);
}

TEST(FloatToStrFixed, AFiveRoundsAwayFromZero)
{
    ScopedFormatSettings fs(withSeparator(QLatin1Char('.')));
    // 52.25 lies exactly halfway and gives 52.3, where rounding to even would give 52.2. The
    // double nearest to 1.005 lies slightly below it, yet 1.01 is expected, so the rounding has to
    // go by the decimal digits and not by the exact binary value. A result of zero drops its
    // minus, as -0.04 shows, and 999.95 gains a digit.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {52.25, 1, "52.3"},  {-52.25, 1, "-52.3"}, {0.125, 2, "0.13"},   {2.5, 0, "3"},      {0.05, 1, "0.1"},
        {0.04, 1, "0.0"},    {-0.04, 1, "0.0"},    {0.96, 0, "1"},       {999.95, 1, "1000.0"}, {52.24, 1, "52.2"},
        {1.005, 2, "1.01"},  {0.0005, 3, "0.001"}, {0.00049, 3, "0.000"}, {123.456, 5, "123.45600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrFixed(c.value, 12, c.decimals), QLatin1String(c.text));
    }
}

TEST(StrLeadingZeros, PadsTheRoundedIntegerPartAfterTheSign)
{
    // The length counts integer digits and leaves out the sign, so -5.5 with length 3 is "-005.5".
    // It is a minimum: 1234567.891 with length 4 keeps its seven digits. With zero decimals the
    // point is left out too.
    const struct {
        double value;
        int length, digits;
        const char* text;
    } cases[] = {
        {5.25, 3, 2, "005.25"},
        {7, 3, 1, "007.0"},
        {123.456, 2, 2, "123.46"},
        {-9999, 8, 2, "-00009999.00"},
        {-5.5, 3, 1, "-005.5"},
        {0, 2, 0, "00"},
        {0.125, 1, 2, "0.13"},
        {1234567.891, 4, 3, "1234567.891"},
        // The rounded text is padded: a digit gained by rounding, a sign lost by it.
        {9.996, 5, 2, "00010.00"},
        {-0.0049, 5, 2, "00000.00"},
        {-9.996, 5, 2, "-00010.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(YFloat::Str_leading_zeros(c.value, c.length, c.digits), QLatin1String(c.text));
    }
}

TEST(LoggerTime, ConvertsExactlyAndRoundsBackToTheNearestSecond)
{
    // Logger time counts seconds from the start of 2000, so 86399 is the last second of that first
    // day and 86400 the start of the next.
    EXPECT_DOUBLE_EQ(YDateTime::GsmTimeToDateTime(0), EncodeDate(2000, 1, 1));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), YDateTime::GsmTimeToDateTime(86399)),
              QLatin1String("01.01.2000 23:59:59"));
    EXPECT_EQ(YDateTime::DateTimeToGsmTime(EncodeDate(2000, 1, 2)), 86400);
    // This is the largest 32-bit count: 4294967295 seconds are 49710 days and 23295 seconds, and
    // the rest is 06:28:15. The way back has to return it as a positive 64-bit value.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn_ss"), my_Tools::gsm_time_to_datetime(0xFFFFFFFFu)),
              QLatin1String("2136_02_07_06_28_15"));
    EXPECT_EQ(YDateTime::DateTimeToGsmTime(my_Tools::gsm_time_to_datetime(0xFFFFFFFFu)), 0xFFFFFFFFll);
    // A half second rounds to the even second.
    const TDateTime base = EncodeDate(2000, 1, 1);
    // Rounding halves up would give 1 for 0.5 s. For 1.5 s both rules give 2, and 1.499 s is below
    // the half and goes down.
    EXPECT_EQ(YDateTime::DateTimeToGsmTime(base + EncodeTime(0, 0, 0, 500)), 0);
    EXPECT_EQ(YDateTime::DateTimeToGsmTime(base + EncodeTime(0, 0, 1, 500)), 2);
    EXPECT_EQ(YDateTime::DateTimeToGsmTime(base + EncodeTime(0, 0, 1, 499)), 1);
    // A second is a fraction of a day that a double can't hold exactly, so the way back must
    // round; cutting off could land one second low.
    for (std::int64_t s : {1ll, 59ll, 3600ll, 86401ll, 473385600ll, 1000000007ll})
        EXPECT_EQ(YDateTime::DateTimeToGsmTime(YDateTime::GsmTimeToDateTime(s)), s);
}

TEST(LoggerTime, IntervalTexts)
{
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Below one day the day part is left out.
    EXPECT_EQ(YDateTime::intervall2time_string(90061), QLatin1String("1 day(s) 01:01:01"));
    EXPECT_EQ(YDateTime::intervall2time_string(59), QLatin1String("00:00:59"));
    EXPECT_DOUBLE_EQ(YDateTime::interval2time(90000), 1.0 + 1.0 / 24.0);
    // DateTime2Word keeps the day and cuts the 900 ms off: 86400 + 3723. On the next line
    // datetime2seconds drops the five days and rounds, so 61.6 becomes 62.
    EXPECT_EQ(YDateTime::DateTime2Word(1.0 + EncodeTime(1, 2, 3, 900)), 86400u + 3723u);
    EXPECT_EQ(YDateTime::datetime2seconds(5.0 + EncodeTime(0, 1, 1, 600)), 62);
    // The argument is in seconds and its size picks the unit: 30 stays in seconds, 3600 becomes 60
    // minutes, and 200000 / 86400 = 2.3 is shown as 2 days. The sign is printed for both
    // directions.
    EXPECT_EQ(YDateTime::toIntervall(30), QLatin1String("~ +30 sec"));
    EXPECT_EQ(YDateTime::toIntervall(-3600), QLatin1String("~ -60 min"));
    EXPECT_EQ(YDateTime::toIntervall(200000), QLatin1String("~ +2 days"));
    // Month 13 rolls over into January of the next year instead of being refused.
    EXPECT_DOUBLE_EQ(YDateTime::EncodeDateTime(2023, 13, 1, 0, 0, 0, 0), EncodeDate(2024, 1, 1));
}

TEST(DateFormatting, PatternsOfTheProgram)
{
    // Day, month, hour, minute and second are all single digits and the milliseconds are below
    // 100, so missing padding shows up in the text.
    const TDateTime dt = EncodeDate(2014, 6, 5) + EncodeTime(7, 8, 9, 45);
    // "mm" is the month, but right after "hh" it means the minutes, as "hh:mm" shows; "nn" is the
    // minutes anywhere. Three y's print the full year, "/" comes out as a point, and quoted text
    // is copied without its quotes.
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"dd.mm.yyyy hh:nn:ss", "05.06.2014 07:08:09"},
        {"yyy_mm_dd", "2014_06_05"},
        {"yyyy_mm_dd_hh_nn_ss", "2014_06_05_07_08_09"},
        {"d/m/yy h:n:s.zzz", "5.6.14 7:8:9.045"},
        {"hh:mm", "07:08"},
        {"\"day\" dd", "day 05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), dt), QLatin1String(c.text));
    }
    // At exactly midnight the time is left out, so a date without a time and midnight give the
    // same text.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 5, 17)), QLatin1String("17.05.2024"));
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 5, 17) + EncodeTime(13, 45, 12, 0)), QLatin1String("17.05.2024 13:45:12"));
    const auto back = StrToDateTime(QStringLiteral("17.05.2024 13:45:12"));
    ASSERT_TRUE(back.has_value());
    // Both sides are compared as whole seconds, so a tiny difference between the parsed and the
    // computed double doesn't matter.
    EXPECT_EQ(YDateTime::DateTimeToGsmTime(*back),
              YDateTime::DateTimeToGsmTime(EncodeDate(2024, 5, 17) + EncodeTime(13, 45, 12, 0)));
    EXPECT_FALSE(StrToDateTime(QStringLiteral("31.02.2024")).has_value());
}

TEST(DateFormatting, AnyDoubleGivesADateWithinTheYears1To9999)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString pattern = QStringLiteral("dd.mm.yyyy hh:nn:ss.zzz");
    // NaN falls back to day zero, 30.12.1899. Values beyond either end are held at the first or
    // last millisecond of the range, and the smallest positive double stays on day zero.
    const struct {
        double dt;
        const char* text;
    } cases[] = {
        {nan, "30.12.1899 00:00:00.000"},
        {inf, "31.12.9999 23:59:59.999"},
        {1e300, "31.12.9999 23:59:59.999"},
        {-inf, "01.01.0001 00:00:00.000"},
        {-1e300, "01.01.0001 00:00:00.000"},
        {std::numeric_limits<double>::denorm_min(), "30.12.1899 00:00:00.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDateTime(pattern, c.dt), QLatin1String(c.text));
        EXPECT_FALSE(DateTimeToStr(c.dt).isEmpty());
        // These results aren't compared; the calls just have to return. In C++ converting NaN or
        // an out-of-range double to an integer is undefined, so the helpers must limit the value
        // before the cast.
        YDateTime::DateTimeToGsmTime(c.dt);
        YDateTime::DateTime2Word(c.dt);
        YDateTime::TimeToWord(c.dt);
        YDateTime::datetime2seconds(c.dt);
        EXPECT_FALSE(YDateTime::toIntervall(c.dt).isEmpty());
    }
    EXPECT_EQ(DayAndMs(nan), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    // The pair is the day number and the millisecond of that day. 86399999 is one less than the
    // 86400000 of a full day, so the clamped time doesn't spill into the year 10000.
    EXPECT_EQ(DayAndMs(inf), (std::pair<std::int64_t, std::int64_t>{2958465, 86399999}));
}

TEST(LocalTime, AgreesWithQtsLocalTimeToTheMillisecond)
{
    // Before 1970, a leap day, the end of a year, and now.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    // The negative value isn't a multiple of a day: it lies one millisecond before a UTC midnight,
    // so a division that cuts towards zero would pick the wrong day.
    for (std::int64_t ms : {std::int64_t(-86400001), std::int64_t(0), std::int64_t(951782400123),
                            std::int64_t(1735689599999), now}) {
        SCOPED_TRACE(ms);
        // A TDateTime counts in days, so this tolerance is half a millisecond.
        EXPECT_NEAR(LocalDateTime(ms), ToTDateTime(QDateTime::fromMSecsSinceEpoch(ms)), 0.5 / 86400000.0);
    }
    // The two clocks are read one after the other, so the tolerance is a generous five seconds.
    EXPECT_NEAR(Now(), ToTDateTime(QDateTime::currentDateTime()), 5.0 / 86400.0);
}

TEST(ByteHelpers, BigEndianSinglesWordsAndBits)
{
    const std::uint8_t one[] = {0x3F, 0x80, 0x00, 0x00};
    EXPECT_FLOAT_EQ(YByteArray::getSingle(one), 1.0f);
    // The array has just three bytes, so get_single_be must not read a fourth; it takes the lowest
    // byte as zero. ToByteArray below writes the same number with all four.
    const std::uint8_t minusTen[] = {0xC1, 0x20, 0x00};
    EXPECT_FLOAT_EQ(my_Tools::get_single_be(minusTen), -10.0f);
    EXPECT_FLOAT_EQ(my_Tools::get_single_be(one), 1.0f);
    const std::uint8_t lw[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(my_Tools::get_longword_be(lw), 0x12345678u);
    EXPECT_EQ(YFloat::ToByteArray(-10.0f), (ByteArray{0xC1, 0x20, 0x00, 0x00}));
    EXPECT_EQ(YByteArray::toString({1, 2, 255}), QLatin1String("1 2 255 "));
    EXPECT_TRUE(YWord::readBit(0x8000, 15));
    // A bit number outside 0 to 15 reads as false, and writing to one returns the word unchanged,
    // as writeBit(8, 16, false) shows. Within the range, setting bit 3 of 0 gives 8.
    EXPECT_FALSE(YWord::readBit(0xFFFF, 16));
    EXPECT_FALSE(YWord::readBit(0xFFFF, -1));
    EXPECT_EQ(YWord::writeBit(0, 3, true), 8);
    EXPECT_EQ(YWord::writeBit(8, 16, false), 8);
    EXPECT_EQ(YBoolean::writeBit(0xFF, 0, false), 0xFE);
    EXPECT_EQ(YByte::getHighNibble(0xA5), 0xA);
    EXPECT_EQ(YByte::getLowNibble(0xA5), 0x5);
    EXPECT_TRUE(YBoolean::parse(QStringLiteral("true")));
    // parse wants the exact lower-case word, while ToBoolean also takes a number as text.
    EXPECT_FALSE(YBoolean::parse(QStringLiteral("True")));
    EXPECT_TRUE(YString::ToBoolean(QStringLiteral("+1")));
}

TEST(Utf8Codec, RoundTripsAllCharactersAndNeverReadsPastTheEnd)
{
    // Mind the direction of the names: Utf8ToStr encodes a QString into UTF-8 bytes, and ToUtf8
    // decodes such bytes into a QString.
    EXPECT_EQ(YString::Utf8ToStr(QStringLiteral("é")), QByteArray("\xC3\xA9"));
    EXPECT_EQ(YString::ToUtf8(QByteArray("\xC3\xA9")), QStringLiteral("é"));
    // A QString holds this character as two surrogates. The encoder must join them into one
    // four-byte sequence, since strict decoders refuse surrogates encoded singly.
    const QString smile = QString::fromUcs4(U"\U0001F600", 1);
    EXPECT_EQ(YString::Utf8ToStr(smile), QByteArray("\xF0\x9F\x98\x80"));
    EXPECT_EQ(YString::ToUtf8(QByteArray("\xF0\x9F\x98\x80")), smile);
    // The older form, one three-byte group per surrogate, still reads.
    EXPECT_EQ(YString::ToUtf8(QByteArray("\xED\xA0\xBD\xED\xB8\x80")), smile);
    // The characters take 1, 3, 2, 4 and 1 bytes, so a wrong step after any sequence length
    // garbles what follows.
    const QString mixed = QStringLiteral("a€ä") + smile + QStringLiteral("z");
    EXPECT_EQ(YString::ToUtf8(YString::Utf8ToStr(mixed)), mixed);
    EXPECT_EQ(QString::fromUtf8(YString::Utf8ToStr(mixed)), mixed); // strict readers accept it
    // Cut-off sequences and stray bytes.
    EXPECT_EQ(YString::ToUtf8(QByteArray("ab\xE2\x82")), QStringLiteral("ab"));
    // Bytes that can't start a sequence are dropped without a replacement character, and reading
    // goes on with the next byte.
    EXPECT_EQ(YString::ToUtf8(QByteArray("\x80x\xFFy")), QStringLiteral("xy"));
}

TEST(TextHelpers, SplitReplaceAndBase64)
{
    // Empty pieces are left out, and the last argument trims the pieces. A text that is nothing
    // but the separator comes back as itself, while an empty text gives an empty list.
    EXPECT_EQ(YString::Split(QStringLiteral("a;;b;"), QStringLiteral(";"), false), (QStringList{"a", "b"}));
    EXPECT_EQ(YString::Split(QStringLiteral(";"), QStringLiteral(";"), false), (QStringList{";"}));
    EXPECT_EQ(YString::Split(QStringLiteral(" a , b "), QStringLiteral(","), true), (QStringList{"a", "b"}));
    EXPECT_TRUE(YString::Split(QString(), QStringLiteral(","), true).isEmpty());
    // The search runs left to right without overlap: the first two letters become "b" and the
    // third stays.
    EXPECT_EQ(YString::StringReplace(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")),
              QLatin1String("ba"));
    // "First" means the first character of the pattern, not its first occurrence: the underscore
    // goes between ";" and "&" in both places.
    EXPECT_EQ(my_Tools::insert_after_first(QStringLiteral("x;&y;&"), QStringLiteral(";&"), QStringLiteral("_")),
              QLatin1String("x;_&y;_&"));
    EXPECT_EQ(my_Tools::two_digits(7), QLatin1String("07"));
    EXPECT_EQ(YString::EncodeBase64("Ma"), QLatin1String("TWE="));
    EXPECT_EQ(YString::DecodeBase64(QStringLiteral("TWE=")), QByteArray("Ma"));
    // Without its padding the text has three characters, not a multiple of four, and the result is
    // empty rather than a partial decode.
    EXPECT_TRUE(YString::DecodeBase64(QStringLiteral("TWE")).isEmpty());
    // Comma and point are mixed on purpose: the values are compared as numbers, but the strings
    // keep their spelling. Sorted as text, "10" would come before "2.25".
    QStringList nums{"3,5", "1", "10", "-2", "2.25"};
    my_Tools::quicksort_by_float(nums, 0, nums.size() - 1);
    EXPECT_EQ(nums, (QStringList{"-2", "1", "2.25", "3,5", "10"}));
}

TEST(FormatSettingsFromLocale, TakesTheUserSeparatorsWithAnApostropheForThousands)
{
    const TFormatSettings de = TFormatSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.DecimalSeparator, QLatin1Char(','));
    // German usually groups with a point and US English with a comma. Both get the apostrophe,
    // which can't be confused with either decimal mark.
    EXPECT_EQ(de.ThousandSeparator, QLatin1Char('\''));
    EXPECT_EQ(de.ShortDateFormat, QLatin1String("dd.mm.yyyy"));
    EXPECT_EQ(de.LongTimeFormat, QLatin1String("hh:nn:ss"));
    const TFormatSettings us = TFormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(us.ThousandSeparator, QLatin1Char('\''));
}

} // namespace

// A coordinate typed in the other habit: of "47.123" under a decimal comma only 47.123 is a
// latitude, so that reading is taken; a text both of whose readings lie in the range (or
// neither) stays refused, and an ordinary text reads as always, in range or not.
TEST(EditValueWithin, TakesTheOneReadingInsideTheRange)
{
    // Under a decimal comma "1.000" may mean 1 or, grouped, 1000, so the range decides: within -90
    // to 90 just 1 fits, within 0 to 5000 both do. "1.000.000" can only be grouping and "47.5"
    // can't be, so they have one reading and the range isn't applied.
    const struct {
        QChar sep;
        const char* text;
        double lowest, highest;
        std::optional<double> value;
    } rows[] = {
        {',', "47.123", -90, 90, 47.123},
        {'.', "8,123", -180, 180, 8.123},
        {',', "-47.123", -90, 90, -47.123},
        {',', "1.000", -90, 90, 1.0},
        {',', "1.000", 0, 5000, std::nullopt},   // 1 and 1000 both lie inside
        {',', "123.456", -90, 90, std::nullopt}, // neither does
        {',', "47,5", -90, 90, 47.5},
        {',', "95", -90, 90, 95.0},
        {',', "1.000.000", -90, 90, 1e6},
        {',', "47.5", -90, 90, 47.5},
        {',', "47x", -90, 90, std::nullopt},
        {',', "", -90, 90, std::nullopt},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(1, char(r.sep.unicode())) + " " + r.text);
        EXPECT_EQ(EditValueWithin(QLatin1String(r.text), r.lowest, r.highest, withSeparator(r.sep)), r.value);
    }
}
