// Numbers typed and read back under the desktop's locale, as the programs take it at
// start (ctest runs this under de_DE, fr_FR, de_CH and en_US with QUARLO_TEST_LOCALE).

#include "config_env.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Unit_anzeige.h"
#include "core/YUtils.h"
#include "core/date_picker.h"
#include "core/input_fields.h"
#include "core/physical_units.h"
#include "platform/prompt.h"

#include "habits.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <clocale>
#include <cstdlib>
#include <optional>

namespace {

// A decimal as the user types it: the separator the format settings show.
QString typed(const char* whole, const char* fraction)
{
    return QLatin1String(whole) + FormatSettings().DecimalSeparator + QLatin1String(fraction);
}

TEST(LocaleReader, TheDesktopsLocaleIsInForceAndTheCLibraryKeepsCNumbers)
{
    const char* wanted = std::getenv("QUARLO_TEST_LOCALE");
    if (!wanted)
        GTEST_SKIP() << "run by ctest under a desktop locale";
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), wanted);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const QChar sep = QLatin1String(wanted).startsWith(QLatin1String("en_US")) ||
                              QLatin1String(wanted).startsWith(QLatin1String("de_CH"))
                          ? QLatin1Char('.')
                          : QLatin1Char(',');
    EXPECT_EQ(FormatSettings().DecimalSeparator, sep);
}

// Every reader of typed text: the number in the user's separator, or nothing (never a prefix).
TEST(LocaleReader, TypedNumbersAreWholeOrRefused)
{
    const struct {
        QString text;
        std::optional<double> strict; // TryStrToFloat, EditValue, StrToFloat
        std::optional<double> tolerant; // YString::TryToFloat: any mark is the separator
    } rows[] = {
        {typed("1012", "5"), 1012.5, 1012.5},
        {typed("47", "5"), 47.5, 47.5},
        {typed("00", "000000"), 0.0, 0.0},
        {typed("-0", "75"), -0.75, -0.75},
        {typed("1012", "5") + QLatin1Char('x'), std::nullopt, std::nullopt},
        {typed("1", "2") + FormatSettings().DecimalSeparator + QLatin1Char('3'), std::nullopt, std::nullopt},
        // Group marks: the program's "'" and the "’" Swiss settings show are never a separator.
        {QString::fromUtf8("1’000"), std::nullopt, 1000.0},
        {QStringLiteral("1'000"), std::nullopt, 1000.0},
        {QString::fromUtf8("1’000") + typed("", "5"), std::nullopt, 1000.5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        EXPECT_EQ(TryStrToFloat(r.text), r.strict);
        EXPECT_EQ(EditValue(r.text), r.strict);
        EXPECT_EQ(YString::TryToFloat(r.text), r.tolerant);
        if (r.strict)
            EXPECT_EQ(StrToFloat(r.text), *r.strict);
        else
            EXPECT_THROW(StrToFloat(r.text), EConvertError);
    }
    // A file's numbers read the same whoever wrote them.
    EXPECT_EQ(FileNumber(QString::fromUtf8("1’000")), 1000.0);
    EXPECT_EQ(FileNumber(typed("1012", "5")), 1012.5);
}

// The two habits of writing a number, typed into a value edit: what the edit shows, and the
// number read from it, or a refusal where the text is 1 in one habit and 1000 in the other.
TEST(LocaleReader, BothHabitsTypedAreReadAsShownOrRefused)
{
    const QChar sep = FormatSettings().DecimalSeparator;
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    const auto in = [&](const char* pattern) {
        QString t = QLatin1String(pattern);
        return t.replace(QLatin1Char('S'), sep).replace(QLatin1Char('O'), other);
    };
    const struct {
        const char* typed; // S: the user's separator, O: the other habit's mark
        const char* shown;
        std::optional<double> value;
    } rows[] = {
        {"1012S5", "1012S5", 1012.5},       {"0O75", "0O75", 0.75},
        {"1O9", "1O9", 1.9},                {"13O25", "13O25", 13.25},
        {"1O0125", "1O0125", 1.0125},        {"1O000", "1O000", std::nullopt},
        {"0O125", "0O125", 0.125},          {"1234O567", "1234O567", 1234.567},
        {"1O012S5", "1O012S5", 1012.5},      {"1O000O000", "1O000O000", 1000000.0},
        {"12O50S5", "12O50S5", std::nullopt}, {"1S5O3", "1S5O3", std::nullopt},
        {"12 5", "125", 125.0},              {"13a25", "1325", 1325.0},
        {"0x5", "05", 5.0},                  {"1'000", "1000", 1000.0},
        {"-2S5S1", "-2S51", -2.51},          {"-0O5", "-0O5", -0.5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        QLineEdit edit;
        input_fields::attach(&edit, input_fields::signed_decimal_KeyPress);
        QTest::keyClicks(&edit, in(r.typed));
        EXPECT_EQ(edit.text(), in(r.shown));
        EXPECT_EQ(EditValue(edit.text()), r.value);
    }
    // The keypad's decimal key gives what its layout gives; the edit keeps it as typed.
    QLineEdit edit;
    input_fields::attach(&edit, input_fields::unsigned_decimal_KeyPress);
    QTest::keyClicks(&edit, QStringLiteral("13"));
    QTest::keyClick(&edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&edit, QStringLiteral("25-"));
    EXPECT_EQ(edit.text(), QStringLiteral("13.25"));
    EXPECT_EQ(EditValue(edit.text()), 13.25);
}

// A refusal gives the true reason, in either habit: a text that is 1 in one habit and 1000 in the
// other has two readings and is asked again in the user's shape; any other refused text is no number.
TEST(LocaleReader, ARefusalTellsATextWithTwoReadingsFromOneThatIsNoNumber)
{
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const struct {
            const char* typed; // S: the user's separator, O: the other habit's mark
            bool two;
        } rows[] = {{"1O000", true},     {"1O013", true},   {"-5O000", true},  {"1O000e3", true},
                    {"1O910", true},     {"12O50S5", false}, {"1O000x", false}, {"-", false},
                    {"1O000O000", false}, {"0O125", false},  {"", false}};
        for (const auto& r : rows) {
            const QString text =
                QString::fromLatin1(r.typed).replace(QLatin1Char('S'), habit.sep).replace(QLatin1Char('O'), habit.other);
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(EditTwoReadings(text), r.two);
            const QString said = EditRefusal(QStringLiteral("Density"), text);
            EXPECT_EQ(said, r.two ? QStringLiteral("Density: '%1' has two readings: type %2").arg(text, habit.shape())
                                  : QStringLiteral("Density: '%1' is not in the form %2").arg(text, habit.shape()));
            if (r.two) {
                EXPECT_FALSE(EditValue(text).has_value());
                EXPECT_THROW(EditNumber(text), EConvertError);
            }
        }
    }
}

// A date typed with a two-digit year, as many write it, in the user's date order: the
// year is of this century (the logger's clock starts in 2000), not the year held before.
TEST(LocaleReader, ADateTypedWithATwoDigitYearIsOfThisCentury)
{
    const QString typed = QString(PickerDateFormat())
                              .replace(QLatin1String("dd"), QLatin1String("18"))
                              .replace(QLatin1String("MM"), QLatin1String("12"))
                              .replace(QLatin1String("yyyy"), QLatin1String("26"));
    for (const char* year : {"26", "6"}) {
        SCOPED_TRACE(year);
        QDateEdit picker;
        SetUpDatePicker(&picker);
        picker.setDate(QDate(2030, 1, 2));
        picker.show();
        picker.setFocus();
        picker.setSelectedSection(picker.sectionAt(0));
        QTest::keyClicks(&picker, QString(typed).replace(QLatin1String("26"), QLatin1String(year)));
        QTest::keyClick(&picker, Qt::Key_Return);
        const QDate wanted(QLatin1String(year) == QLatin1String("26") ? 2026 : 2006, 12, 18);
        EXPECT_EQ(picker.date(), wanted) << typed.toStdString();
        EXPECT_EQ(picker.text(), wanted.toString(PickerDateFormat()));
    }
}

// The units dialog's g typed in the user's separator is stored as typed.
TEST(LocaleReader, GravityTypedInTheUnitsDialogIsStored)
{
    testenv::ScopedConfig cfg{false};
    T_PHYSICAL_UNITS::resetInstance();
    TIniHandler::setNewFileInitializer([](TIniHandler& ini) { ini.init_physical_units(); });
    QWidget owner;
    TIniHandler::getInstance().G(9.79);
    {
        Tunit_Form dlg(&owner, TUnitSet::Programming, nullptr, nullptr);
        dlg.renameGUI();
        dlg.show();
        auto* g = dlg.findChild<QLineEdit*>(QStringLiteral("gravity_ed"));
        ASSERT_TRUE(g);
        g->selectAll();
        QTest::keyClicks(g, typed("9", "81"));
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("ok_btn")), Qt::LeftButton);
    }
    EXPECT_DOUBLE_EQ(TIniHandler::getInstance().G(), 9.81);
    T_PHYSICAL_UNITS::resetInstance();
}

} // namespace
