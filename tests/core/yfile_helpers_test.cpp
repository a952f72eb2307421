// Coordinates as degree text and back, the list helpers, and the worker that
// its owner waits for.

#include "core/FormatSettings.h"
#include "core/YFile.h"
#include "separator_settings.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The constructors take these in the fixed order north, south, east, west, and the texts they
// print end in the matching letter.
const QString N = QStringLiteral("N"), S = QStringLiteral("S"), E = QStringLiteral("E"), W = QStringLiteral("W");

TEST(YCoordinate, DegreeTextRoundTripsAndTheLetterGivesTheSign)
{
    ScopedFormatSettings fs(withSeparator(QLatin1Char('.')));
    const YCoordinate north(47, 30, 0, YHemisphere::north, N, S, E, W);
    const QString text = north.toDegreeString();
    EXPECT_EQ(text, QStringLiteral("047\u00B0 30' 00.000000\" N"));
    EXPECT_DOUBLE_EQ(YCoordinate(text, N, S, E, W).FloatingValue(), 47.5);
    // Just the letter is swapped and the digits stay, so -47.5 shows that the sign comes from the
    // letter: 47 + 30/60 = 47.5, negated for S.
    QString south = text;
    south.replace(QLatin1Char('N'), QLatin1Char('S'));
    EXPECT_DOUBLE_EQ(YCoordinate(south, N, S, E, W).FloatingValue(), -47.5);

    // From a plain number the coordinate type picks the letter pair and the sign picks the letter:
    // -8.5 as a longitude gives W, and the degrees print without a minus, padded to three digits.
    const YCoordinate west(-8.5, YCoordType::coordLongitude, N, S, E, W);
    EXPECT_EQ(west.toDegreeString(), QStringLiteral("008\u00B0 30' 00.000000\" W"));
    EXPECT_EQ(YCoordinate(8, 5, 3, YHemisphere::east, N, S, E, W).Degree(), 8);
}

TEST(YCoordinate, SecondsUseTheUsersSeparatorAndNeverShowSixty)
{
    ScopedFormatSettings fs(withSeparator(QLatin1Char(',')));
    YCoordinate c(8.0 + 5.0 / 60 + 3.5 / 3600, YCoordType::coordLatitude, N, S, E, W);
    EXPECT_EQ(c.toDegreeString(), QStringLiteral("008\u00B0 05' 03,500000\" N"));
    c.setFloatingValue(8.1); // 5 minutes and 59.99999999... seconds
    // Printed with six decimals, those seconds would round to 60.000000, so the carry has to go
    // into the minutes: 5' and 60" become 06' 00".
    EXPECT_EQ(c.toDegreeString(), QStringLiteral("008\u00B0 06' 00,000000\" N"));
    EXPECT_DOUBLE_EQ(YCoordinate(c.toDegreeString(), N, S, E, W).FloatingValue(), 8.1);
}

TEST(YCoordinate, TextThatIsNoNumberIsAConversionError)
{
    // The bad part is the degrees in the first text and the minutes in the second; the third has
    // digits but none of the marks. A failed parse throws instead of leaving a coordinate at zero.
    EXPECT_THROW(YCoordinate(QStringLiteral("abc\u00B0 30' 00.000000\" N"), N, S, E, W), EConvertError);
    EXPECT_THROW(YCoordinate(QStringLiteral("047\u00B0 xx' 00.000000\" N"), N, S, E, W), EConvertError);
    EXPECT_THROW(YCoordinate(QStringLiteral("047 30 00"), N, S, E, W), EConvertError);
}

TEST(YList, ReverseAndSorts)
{
    QStringList l{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    YList::reverse(l);
    EXPECT_EQ(l, QStringList({QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    QStringList one{QStringLiteral("x")};
    YList::reverse(one);
    EXPECT_EQ(one.size(), 1);

    QStringList words{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("10"),
                      QStringLiteral("9")};
    QStringList bubble = words;
    YList::BubbleSort(bubble, false);
    // The order goes by character code, not by value or alphabet: "10" stands before "9" because
    // '1' is less than '9', and capital "B" comes before small "a".
    const QStringList ascending{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("B"), QStringLiteral("a"),
                                QStringLiteral("b")};
    EXPECT_EQ(bubble, ascending);
    QStringList quick = words;
    // Both bounds are inclusive, hence size - 1. The last argument asks for descending order, as
    // it does in BubbleSort.
    YList::QuickSort(quick, 0, int(quick.size()) - 1, true);
    QStringList descending = ascending;
    YList::reverse(descending);
    EXPECT_EQ(quick, descending);
    YList::QuickSort(quick, 0, 99, false); // outside the list: nothing happens
    EXPECT_EQ(quick, descending);

    std::vector<int> numbers{3, -1, 2};
    YList::BubbleSort(numbers, true);
    EXPECT_EQ(numbers, (std::vector<int>{3, 2, -1}));
}

TEST(YThreadThreads, OwnerWaitsForTheWorker)
{
    std::atomic<int> ran{0};
    {
        // The handle's destructor, at the end of this inner block, must wait for the worker;
        // otherwise the load below could still read 0. The counter is declared outside the block
        // because the lambda holds a reference to it.
        auto t = YThread::runProcedure([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 1);
}

TEST(YSystem, AnswersForThisSystem)
{
    EXPECT_GE(YOS::GetWinVersion(), wvWinVista);
    EXPECT_FALSE(YOS::GetUserLanguage().isEmpty());
    // The desktop's own locale, by the territory rule LanguageIdFollowsTheTerritory holds (en_AU 3081).
    EXPECT_EQ(YOS::GetUserLanguage_ID(), YOS::LanguageIdOf(QLocale::system()));
    QString name;
    // A return of 0 means success and the name comes back through the second argument. What stands
    // before the backslash depends on the machine, so just the end is compared.
    EXPECT_EQ(YUser::GetLoggedOnUserNameEx(2, name), 0U);
    EXPECT_TRUE(name.endsWith(QLatin1Char('\\') + YUser::get_userName()));
    EXPECT_EQ(YUser::IsAdmin(), YUser::IsAdminByToken());
}

// The language id names the territory's own sub-language, as the desktop's locale gives it.
TEST(YSystem, LanguageIdFollowsTheTerritory)
{
    const struct {
        const char* locale;
        // Variants of one language share the remainder modulo 1024: en_US is 1 * 1024 + 9 and
        // en_GB 2 * 1024 + 9, so an id built from the language alone would fail here.
        int id;
    } cases[] = {{"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_NZ", 5129}, {"de_DE", 1031},
                 {"de_AT", 3079}, {"de_CH", 2055}, {"fr_FR", 1036}, {"fr_CA", 3084}, {"nl_BE", 2067},
                 {"fr_CH", 4108}, {"C", 1024},    {"POSIX", 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(YOS::LanguageIdOf(QLocale(QString::fromLatin1(c.locale))), c.id) << c.locale;
}

} // namespace
