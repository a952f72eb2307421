// The units dialog: what it shows, what a choice changes at once, and what OK stores.

#include "common/enter_table.h"
#include "common/habits.h"
#include "common/key_edits.h"
#include "common/config_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/Unit_anzeige.h"
#include "core/physical_units.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keeps the reported changes in the order they arrive, so a test can check their number, their
// order and the units before and after.
struct FakeMainWindow : TUnitsMainWindow {
    std::vector<T_UnitChange> changes;
    void programming_unit_changed(const T_UnitChange& change) override { changes.push_back(change); }
};

// Keeps the last values handed over. A string that is still empty afterwards shows that the dialog
// never called the graph.
struct FakeGraph : TLiveLevelGraph {
    double pressFactor = 0;
    QString pressUnit, ambient, lengthUnit;
    void set_pressure_unit(double factor, const QString& name, const QString& air) override
    {
        pressFactor = factor;
        pressUnit = name;
        ambient = air;
    }
    void set_length_unit(double, const QString& name) override { lengthUnit = name; }
};

// A test sets units in memory or in the file, opens the dialog, works its widgets by object name,
// and then compares units(), the ini file and the two fakes. The dialog gets plain pointers to
// owner, main and graph, which outlive it because each test holds its dialog in a local variable.
struct UnitsDialog : ::testing::Test {
    testenv::ScopedConfig cfg{false};
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    FakeMainWindow main;
    FakeGraph graph;
    QWidget owner;

    void SetUp() override
    {
        // The units are a singleton, so one left by an earlier test is dropped first. The
        // initializer is set before any test asks for the ini handler, so that a new file starts
        // with the built-in unit tables.
        T_PHYSICAL_UNITS::resetInstance();
        TIniHandler::setNewFileInitializer([](TIniHandler& ini) { ini.init_physical_units(); });
        platform::setPromptService(prompts);
    }
    void TearDown() override
    {
        platform::setPromptService(nullptr);
        T_PHYSICAL_UNITS::resetInstance();
    }
    // Asks for the instance on each call, since some tests reset it midway and a kept reference
    // would dangle.
    T_PHYSICAL_UNITS& units() { return T_PHYSICAL_UNITS::getInstance(); }
    // Brings the dialog to the state most tests need: conductivity rows enabled, which start
    // disabled, and the window shown, so that isVisible() tells whether it has ended. The
    // unique_ptr deletes the dialog before its parent goes, and Qt then takes it off the parent's
    // child list, so it is not deleted twice.
    std::unique_ptr<Tunit_Form> open(TUnitSet set)
    {
        auto dlg = std::make_unique<Tunit_Form>(&owner, set, &main, &graph);
        dlg->renameGUI();
        dlg->set_device_allows_conductivity(true);
        dlg->show();
        return dlg;
    }
    // Reports a wrong object name with EXPECT, because the ASSERT macros can only be used in
    // functions that return void.
    template <class W> static W* find(const Tunit_Form& dlg, const char* name)
    {
        W* w = dlg.findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Does what a user's pick does. Setting the index from code does not send activated(), which
    // Qt keeps for user actions, so it is emitted by hand. A missing item ends only this helper,
    // not the calling test.
    static void choose(const Tunit_Form& dlg, const char* combo, const QString& item)
    {
        auto* box = find<QComboBox>(dlg, combo);
        const int i = box->findText(item);
        ASSERT_GE(i, 0) << item.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    static QString text(const Tunit_Form& dlg, const char* edit) { return find<QLineEdit>(dlg, edit)->text(); }
    // Sends real key events, so the edit's own input handling and the dialog's treatment of Enter
    // both take part. Tests that need a text in the edit whatever the keyboard handling does use
    // setText instead.
    static void typeAndEnter(const Tunit_Form& dlg, const char* edit, const QString& typed)
    {
        auto* ed = find<QLineEdit>(dlg, edit);
        ed->clear();
        QTest::keyClicks(ed, typed);
        QTest::keyClick(ed, Qt::Key_Return);
    }
    static void ok(const Tunit_Form& dlg) { QTest::mouseClick(find<QPushButton>(dlg, "ok_btn"), Qt::LeftButton); }
};

TEST_F(UnitsDialog, ShowsTheChosenProgrammingUnits)
{
    // Set before open(), because the dialog shows the units it finds when it opens. Conductivity
    // is left alone and so shows its default, mS/cm with factor 1.
    units().set_unit(TUnitSlot::SelPressure, T_UNIT(QStringLiteral("PSI"), 14.5038, 3));
    units().set_unit(TUnitSlot::SelTemp, T_UNIT(QStringLiteral("K"), 273.15, 1));
    units().set_unit(TUnitSlot::SelLength, T_UNIT(QStringLiteral("cm"), 100, 1));
    auto dlg = open(TUnitSet::Programming);
    EXPECT_EQ(find<QComboBox>(*dlg, "pressure_combo")->currentText(), QStringLiteral("PSI"));
    EXPECT_EQ(find<QComboBox>(*dlg, "Temperature_combo")->currentText(), QStringLiteral("K"));
    EXPECT_EQ(find<QComboBox>(*dlg, "Length_combo")->currentText(), QStringLiteral("cm"));
    EXPECT_EQ(find<QComboBox>(*dlg, "conductivity_combo")->currentText(), QStringLiteral("mS/cm"));
    // The expected texts are built with the separator in force, so the test holds under a decimal
    // point and a decimal comma alike.
    const QString sep = FormatSettings().DecimalSeparator;
    EXPECT_EQ(text(*dlg, "press_conv_factor_ed"), "14" + sep + "5038");
    EXPECT_EQ(text(*dlg, "temp_conv_factor_ed"), "273" + sep + "15");
    EXPECT_EQ(text(*dlg, "length_conv_factor_ed"), QStringLiteral("100"));
    EXPECT_EQ(text(*dlg, "conductivity_conv_factor_ed"), QStringLiteral("1"));
    // The label says which Celsius value the shown factor belongs to. For K it is 0 °C = 273.15;
    // for °F it changes to 1 °C, which is 33.8.
    EXPECT_EQ(find<QLabel>(*dlg, "TntLabel4")->text(), QStringLiteral("0°C ="));
    EXPECT_EQ(find<QLabel>(*dlg, "sel_press_unit_lbl")->text(), QStringLiteral("PSI"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Units used for Logger and programming"));
}

// A file without unit tables: the lists hold the built-in units from the start, no "Init" needed.
TEST_F(UnitsDialog, WithoutUnitTablesInTheFileTheListsShowTheBuiltInUnits)
{
    platform::IniFile& file = TIniHandler::getInstance().file();
    for (const char* section : {"pressure_units", "length_units", "temperature_units", "conductivity_units"})
        file.eraseSection(QString::fromLatin1(section));
    // Must come after the sections are erased: the next getInstance() then builds the lists from a
    // file that has no tables.
    T_PHYSICAL_UNITS::resetInstance();
    auto dlg = open(TUnitSet::Programming);
    auto items = [&](const char* combo) {
        QStringList out;
        const auto* box = find<QComboBox>(*dlg, combo);
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(items("pressure_combo"), "bar mbar mWs PSI Pa kPa MPa mmHg atm usr pressure");
    EXPECT_EQ(items("Length_combo"), "m cm inch foot yard usr length");
    EXPECT_EQ(items("conductivity_combo"), "mS/cm uS/cm usr conductivity");
    // Temperature is the one kind without a user-defined unit, hence three entries: °C, °F and K.
    EXPECT_EQ(units()._temperature_units().size(), 3u);
    EXPECT_EQ(units()._temperature_units()[2].unit->_namen(), QStringLiteral("K"));
    choose(*dlg, "Length_combo", QStringLiteral("cm"));
    EXPECT_EQ(text(*dlg, "length_conv_factor_ed"), QStringLiteral("100"));
    // The lists reach the file, so the next start reads them from there.
    EXPECT_EQ(file.readString(QStringLiteral("length_units"), QStringLiteral("name_2"), {}), QStringLiteral("cm"));
}

TEST_F(UnitsDialog, ConductivityRowsStartDisabled)
{
    // Built directly, since open() would enable the conductivity rows at once and hide the state
    // under test.
    Tunit_Form dlg(&owner, TUnitSet::Viewer);
    EXPECT_FALSE(find<QComboBox>(dlg, "conductivity_combo")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>(dlg, "conductivity_user_conv_ed")->isEnabled());
    dlg.set_device_allows_conductivity(true);
    EXPECT_TRUE(find<QComboBox>(dlg, "decimals_conductivity_user")->isEnabled());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Units used for Viewer"));
}

TEST_F(UnitsDialog, OkTakesTheChoicesOverAndTellsTheMainWindowOncePerChangedUnit)
{
    ScopedFormatSettings fs(TFormatSettings{});
    auto dlg = open(TUnitSet::Programming);
    // Temperature is chosen twice on purpose. Only the last choice, K, may count, and it must be
    // reported as one change from °C to K.
    choose(*dlg, "Temperature_combo", QStringLiteral("°F"));
    EXPECT_EQ(find<QLabel>(*dlg, "TntLabel4")->text(), QStringLiteral("1°C ="));
    choose(*dlg, "Temperature_combo", QStringLiteral("K"));
    choose(*dlg, "pressure_combo", QStringLiteral("mbar"));
    choose(*dlg, "Length_combo", QStringLiteral("cm"));
    EXPECT_EQ(units()._selected_temp_unit()._namen(), QStringLiteral("°C")) << "nothing changes before OK";
    EXPECT_TRUE(main.changes.empty());

    ok(*dlg);
    EXPECT_EQ(units()._selected_temp_unit(), T_UNIT(QStringLiteral("K"), 273.15, 1));
    EXPECT_EQ(units()._selected_press_Unit(), T_UNIT(QStringLiteral("mbar"), 1000, 1));
    EXPECT_EQ(units()._selected_length_Unit(), T_UNIT(QStringLiteral("cm"), 100, 1));
    // The graph gets the ambient pressure as finished text, already in the new unit and with the
    // one decimal of mbar.
    EXPECT_EQ(graph.ambient, QStringLiteral("980.0"));
    EXPECT_EQ(graph.pressUnit, QStringLiteral("mbar"));
    EXPECT_EQ(graph.lengthUnit, QStringLiteral("cm"));
    // Changes come in a fixed order with pressure first and temperature last, whatever the order
    // of the choices: here temperature was chosen first.
    ASSERT_EQ(main.changes.size(), 3u) << "conductivity was not changed";
    EXPECT_EQ(main.changes[0].kind, TUnitKind::Pressure);
    EXPECT_EQ(main.changes[0].before._namen(), QStringLiteral("bar"));
    EXPECT_EQ(main.changes[2].kind, TUnitKind::Temperature);
    EXPECT_EQ(main.changes[2].after._namen(), QStringLiteral("K"));
    // The viewer's set is not touched.
    EXPECT_EQ(units()._viewer_selected_press_Unit()._namen(), QStringLiteral("bar"));
}

// Leaving the dialog without OK (Escape, or closing it) leaves every unit, the
// configuration and the windows as they were.
TEST_F(UnitsDialog, LeavingWithoutOkChangesNothing)
{
    ScopedFormatSettings fs(TFormatSettings{});
    for (TUnitSet set : {TUnitSet::Programming, TUnitSet::Viewer}) {
        // Copies by value, taken before the dialog opens. Besides the selected units they cover
        // the user unit and a list entry, because decimals and user factors are edited in those as
        // well.
        const auto before = std::vector<T_UNIT>{units()._selected_press_Unit(), units()._viewer_selected_press_Unit(),
                                                units()._viewer_selected_temp_unit(), units()._user_press_unit(),
                                                *units()._pressure_units()[0].unit};
        auto dlg = open(set);
        choose(*dlg, "pressure_combo", QStringLiteral("mbar"));
        choose(*dlg, "Temperature_combo", QStringLiteral("K"));
        // The object name is matched letter by letter, so it has to be spelled exactly like this.
        choose(*dlg, "deciamls_pressure", QStringLiteral("5"));
        choose(*dlg, "pressure_combo", QStringLiteral("usr pressure"));
        typeAndEnter(*dlg, "pressure_user_conv_ed", QStringLiteral("4.5"));
        // Shows that the dialog really took the factor over, so that Escape has something to
        // discard.
        EXPECT_EQ(text(*dlg, "press_conv_factor_ed"), QStringLiteral("4.5"));
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        const auto after = std::vector<T_UNIT>{units()._selected_press_Unit(), units()._viewer_selected_press_Unit(),
                                               units()._viewer_selected_temp_unit(), units()._user_press_unit(),
                                               *units()._pressure_units()[0].unit};
        EXPECT_EQ(after, before);
        EXPECT_TRUE(main.changes.empty());
        EXPECT_TRUE(graph.pressUnit.isEmpty());
    }
}

TEST_F(UnitsDialog, AViewerChoiceLeavesTheMainWindowAlone)
{
    auto dlg = open(TUnitSet::Viewer);
    choose(*dlg, "pressure_combo", QStringLiteral("kPa"));
    ok(*dlg);
    // Factor 100 and two decimals come from the built-in table entry for kPa: the choice brings
    // the whole unit along, not just its name.
    EXPECT_EQ(units()._viewer_selected_press_Unit(), T_UNIT(QStringLiteral("kPa"), 100, 2));
    EXPECT_EQ(units()._selected_press_Unit()._namen(), QStringLiteral("bar"));
    EXPECT_TRUE(main.changes.empty());
    EXPECT_TRUE(graph.ambient.isEmpty());
}

TEST_F(UnitsDialog, DecimalsGoToTheChosenEntryAndTheSet)
{
    auto dlg = open(TUnitSet::Viewer);
    choose(*dlg, "decimals_conductivity", QStringLiteral("3"));
    ok(*dlg);
    // The list entry for mS/cm starts with 2 decimals, so the 3 can only come from the choice. The
    // pressure entries below keep their built-in values, 3 for bar and 1 for mbar.
    EXPECT_EQ(units()._conductivity_units()[0].unit->_decimal(), 3);
    EXPECT_EQ(units()._viewer_selected_conductivity_Unit()._decimal(), 3);
    EXPECT_EQ(units()._pressure_units()[0].unit->_decimal(), 3);
    EXPECT_EQ(units()._pressure_units()[1].unit->_decimal(), 1);
}

// Decimals beyond the selectors' "0" to "5" (an older configuration, an axis
// spin) are held to 5: OK never refuses a field the user did not touch.
TEST_F(UnitsDialog, DecimalsBeyondTheSelectorsAreHeldToFive)
{
    // Set straight in memory before the dialog opens, as the selectors themselves offer nothing
    // above 5.
    units()._viewer_selected_temp_unit()._decimal(7);
    units()._viewer_selected_press_Unit() = T_UNIT(QStringLiteral("MPa"), 0.1, 9);
    units()._viewer_selected_length_Unit()._decimal(6);
    auto dlg = open(TUnitSet::Viewer);
    EXPECT_EQ(find<QComboBox>(*dlg, "decimals_temperature")->currentText(), QStringLiteral("5"));
    ok(*dlg);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(prompts->requests.isEmpty());
    // OK stores the held value as well: 7, 9 and 6 all become 5, although no field was touched.
    EXPECT_EQ(units()._viewer_selected_temp_unit()._decimal(), 5);
    EXPECT_EQ(units()._viewer_selected_press_Unit()._decimal(), 5);
    EXPECT_EQ(units()._viewer_selected_length_Unit()._decimal(), 5);
}

TEST_F(UnitsDialog, EnterInAUserFactorTakesItWhenTheUserUnitIsChosen)
{
    ScopedFormatSettings fs(TFormatSettings{});
    auto dlg = open(TUnitSet::Programming);
    typeAndEnter(*dlg, "pressure_user_conv_ed", QStringLiteral("2.5"));
    // With bar chosen, Enter puts 2.5 into the user unit only, and the factor shown stays that of
    // bar. Once the user unit is the chosen one, the same key also updates the shown factor, as
    // the 4.5 below proves.
    EXPECT_EQ(dlg->unit()->_factor(), 2.5);
    EXPECT_EQ(text(*dlg, "press_conv_factor_ed"), QStringLiteral("1")) << "bar stays shown";
    EXPECT_TRUE(dlg->isVisible()) << "Enter does not end the dialog";

    choose(*dlg, "pressure_combo", QStringLiteral("usr pressure"));
    typeAndEnter(*dlg, "pressure_user_conv_ed", QStringLiteral("4.5"));
    EXPECT_EQ(text(*dlg, "press_conv_factor_ed"), QStringLiteral("4.5"));
    ok(*dlg);
    EXPECT_EQ(units()._selected_press_Unit()._factor(), 4.5);
}

TEST_F(UnitsDialog, EnterRefusesAFactorThatIsNoPositiveNumber)
{
    auto dlg = open(TUnitSet::Programming);
    // One text that is no number, then zero and a negative number. A factor is divided by, so zero
    // cannot stand. Each refusal gives exactly one message, which makes the three requests counted
    // below.
    for (const char* typed : {"-", "0", "-3"}) {
        typeAndEnter(*dlg, "length_user_conv_ed", QString::fromLatin1(typed));
        EXPECT_EQ(units()._user_length_unit()._factor(), 1) << typed;
    }
    ASSERT_EQ(prompts->requests.size(), 3);
    EXPECT_TRUE(prompts->requests[0].text.contains(QStringLiteral("Length")))
        << prompts->requests[0].text.toStdString();
}

// A factor or a g with two readings ("1.000" under a decimal comma is 1 or 1000) is refused by
// name as such, in either habit, and nothing is taken: not the standard g, not the factor 1.
TEST_F(UnitsDialog, ATextWithTwoReadingsIsRefusedAsSuchAndNothingIsTaken)
{
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        const QString& other = habit.other;
        SCOPED_TRACE(habit.sep.toStdString());
        // Neither the standard 9.80665 nor one of the typed values, so any unwanted store of g
        // would show.
        TIniHandler::getInstance().G(9.79);
        // The prompts live as long as the test, so the counts below have to start from zero in
        // each pass.
        prompts->requests.clear();
        auto dlg = open(TUnitSet::Programming);
        // Read anew in each pass instead of assuming 1: the units are not reset in between, and
        // the first pass ends with a stored factor of 2.
        const double before = units()._user_press_unit()._factor();
        auto* factor = find<QLineEdit>(*dlg, "pressure_user_conv_ed");
        // Three digits after the other habit's mark make the text ambiguous, since the mark may
        // separate thousands or decimals.
        testenv::typeOver(factor, "1" + other + "000");
        QTest::keyClick(factor, Qt::Key_Return);
        ASSERT_EQ(prompts->requests.size(), 1);
        EXPECT_TRUE(prompts->requests[0].text.endsWith("'1" + other + "000' has two readings: type " + habit.shape()))
            << prompts->requests[0].text.toStdString();
        EXPECT_EQ(units()._user_press_unit()._factor(), before) << "the stored factor stays";
        // Replaces the refused factor with a valid one, so that only g can hold up the OK that
        // follows.
        testenv::typeOver(factor, QStringLiteral("2"));

        testenv::typeOver(find<QLineEdit>(*dlg, "gravity_ed"), "9" + other + "812");
        ok(*dlg);
        EXPECT_TRUE(dlg->isVisible()) << "OK refused";
        ASSERT_EQ(prompts->requests.size(), 2);
        EXPECT_EQ(prompts->requests[1].text, "g: '9" + other + "812' has two readings: type " + habit.shape());
        EXPECT_DOUBLE_EQ(TIniHandler::getInstance().G(), 9.79);
        // One reading of the other habit's mark is g; a g that is no number at all stays the standard one.
        for (const auto& [typed, stored] : {std::pair{"9" + other + "81", 9.81}, std::pair{QStringLiteral("-"), 9.80665}}) {
            // With two digits after the mark it cannot separate thousands, so "9,81" under a
            // decimal point has one reading, 9.81.
            testenv::typeOver(find<QLineEdit>(*dlg, "gravity_ed"), typed);
            ok(*dlg);
            EXPECT_EQ(dlg->result(), QDialog::Accepted) << typed.toStdString();
            EXPECT_DOUBLE_EQ(TIniHandler::getInstance().G(), stored) << typed.toStdString();
            EXPECT_EQ(prompts->requests.size(), 2) << "said nothing";
            // An accepted OK closes the dialog, so the next text needs a new one.
            if (!dlg->isVisible())
                dlg = open(TUnitSet::Programming);
        }
        // The 2 typed before the refused OK was kept in the dialog and stored by the first OK that
        // went through.
        EXPECT_EQ(units()._user_press_unit()._factor(), 2);
    }
}

// One run of the gravity test: the decimal separator in force, the text in the edit and the g
// expected after OK.
struct GravityCase {
    char separator;
    const char* typed;
    double stored;
};

// WithParamInterface is used rather than TestWithParam, because UnitsDialog already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class UnitsDialogGravity : public UnitsDialog, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(UnitsDialogGravity, OkStoresGravityOnlyInsideItsBounds)
{
    const GravityCase c = GetParam();
    TFormatSettings s;
    s.DecimalSeparator = QLatin1Char(c.separator);
    ScopedFormatSettings fs(s);
    // Differs from the standard 9.80665, so that a g left alone can be told from one replaced by
    // the standard value.
    TIniHandler::getInstance().G(9.79);
    auto dlg = open(TUnitSet::Programming);
    // setText skips the keyboard path and any validator, so a text like "abc" is sure to reach the
    // OK handling.
    find<QLineEdit>(*dlg, "gravity_ed")->setText(QString::fromLatin1(c.typed));
    ok(*dlg);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(TIniHandler::getInstance().G(), c.stored);
}

// The first two texts are the same g under each separator. 9.7639, 9.832 and 10 are not taken and
// give the standard 9.80665, so the two bounds are themselves outside. A text that is no number
// gives the standard too, while an empty edit keeps the stored 9.79.
INSTANTIATE_TEST_SUITE_P(Cases, UnitsDialogGravity,
                         ::testing::Values(GravityCase{'.', "9.81", 9.81}, GravityCase{',', "9,81", 9.81},
                                           GravityCase{'.', "9.7639", 9.80665}, GravityCase{'.', "9.832", 9.80665},
                                           GravityCase{'.', "10", 9.80665}, GravityCase{',', "abc", 9.80665},
                                           GravityCase{'.', "", 9.79}));

TEST_F(UnitsDialog, OkStoresEverythingOrNothing)
{
    ScopedFormatSettings fs(TFormatSettings{});
    auto dlg = open(TUnitSet::Programming);
    choose(*dlg, "pressure_combo", QStringLiteral("PSI"));
    // A valid edit next to the bad length factor. It must not be stored as long as the other field
    // is refused, so OK has to check everything before it writes anything.
    find<QLineEdit>(*dlg, "pressure_user_ed")->setText(QStringLiteral("hPa"));
    find<QLineEdit>(*dlg, "pressure_user_conv_ed")->setText(QStringLiteral("1000"));
    for (const char* bad : {"", "0", "abc", "-1"}) {
        find<QLineEdit>(*dlg, "length_user_conv_ed")->setText(QString::fromLatin1(bad));
        ok(*dlg);
        EXPECT_NE(dlg->result(), QDialog::Accepted) << bad;
        EXPECT_EQ(units()._user_press_unit()._namen(), QStringLiteral("usr pressure")) << bad;
        EXPECT_FALSE(TIniHandler::getInstance().file().value(QStringLiteral("sel_pressure_unit"),
                                                             QStringLiteral("name")) == QStringLiteral("PSI"));
    }
    // One message for each refused OK, four in all, each naming the field at fault.
    ASSERT_EQ(prompts->requests.size(), 4);
    EXPECT_TRUE(prompts->requests[0].text.contains(QStringLiteral("User defined Units: Length")));

    // Only the bad field is corrected. The PSI choice and the hPa unit are still in the dialog
    // from before and are stored along with it.
    find<QLineEdit>(*dlg, "length_user_conv_ed")->setText(QStringLiteral("3"));
    ok(*dlg);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    auto& file = TIniHandler::getInstance().file();
    EXPECT_EQ(file.value(QStringLiteral("sel_pressure_unit"), QStringLiteral("name")), QStringLiteral("PSI"));
    EXPECT_EQ(file.value(QStringLiteral("user_pressure_unit"), QStringLiteral("name")), QStringLiteral("hPa"));
    EXPECT_EQ(file.value(QStringLiteral("user_length_unit"), QStringLiteral("factor")), QStringLiteral("3"));
}

TEST_F(UnitsDialog, OkKeepsAChosenUserUnitInStepWithItsEdits)
{
    ScopedFormatSettings fs(TFormatSettings{});
    auto dlg = open(TUnitSet::Viewer);
    // The user unit is chosen first and edited afterwards without Enter, so OK itself must read
    // the edits and carry them into the selected unit, not only into the user unit.
    choose(*dlg, "Length_combo", QStringLiteral("usr length"));
    find<QLineEdit>(*dlg, "length_user_ed")->setText(QStringLiteral("chain"));
    find<QLineEdit>(*dlg, "length_user_conv_ed")->setText(QStringLiteral("0.0497"));
    ok(*dlg);
    EXPECT_EQ(units()._viewer_selected_length_Unit()._namen(), QStringLiteral("chain"));
    EXPECT_EQ(units()._viewer_selected_length_Unit()._factor(), 0.0497);
}

// "Init" resets the dialog's copy only: OK writes the built-in tables (and, from the
// main window, the built-in programming units); Escape leaves memory and file as they
// were. The viewer's dialog never touches the programming units.
TEST_F(UnitsDialog, InitChangesOnlyTheCopyAndOnlyTheCallersSet)
{
    // The starting point is the same for each case: PSI for programming, mbar for the viewer and
    // 99 for cm. The last three members say what must be found once the dialog has ended.
    struct Case {
        const char* name;
        TUnitSet set;
        bool confirm;
        const char* programming; // the programming pressure unit afterwards, in memory and in the file
        const char* viewer;      // the viewer pressure unit afterwards
        double cmFactor; // in memory and in the file; "cm" has no fixed factor
    };
    const Case cases[] = {
        {"viewer, Init, Escape", TUnitSet::Viewer, false, "PSI", "mbar", 99},
        {"viewer, Init, OK", TUnitSet::Viewer, true, "PSI", "mbar", 100},
        {"main window, Init, Escape", TUnitSet::Programming, false, "PSI", "mbar", 99},
        {"main window, Init, OK", TUnitSet::Programming, true, "bar", "mbar", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        T_PHYSICAL_UNITS::resetInstance();
        TIniHandler::getInstance().init_physical_units();
        auto& file = TIniHandler::getInstance().file();
        // Written between the two resets: init_physical_units() has just filled the tables, and
        // the reset that follows makes the units read 99 from the file. No repair rule touches cm,
        // so the value survives the reading.
        file.writeString(QStringLiteral("length_units"), QStringLiteral("factor_2"), QStringLiteral("99"));
        T_PHYSICAL_UNITS::resetInstance();
        units().set_unit(TUnitSlot::SelPressure, T_UNIT(QStringLiteral("PSI"), 14.5038, 3));
        units()._viewer_selected_press_Unit() = T_UNIT(QStringLiteral("mbar"), 1000, 1);
        // Brings the file in line with memory, so that the checks after Escape can demand PSI and
        // mbar from both.
        units().save_selected_units();
        main.changes.clear();

        auto dlg = open(c.set);
        QTest::mouseClick(find<QPushButton>(*dlg, "init_btn"), Qt::LeftButton);
        // Init in the viewer's dialog renews the tables but keeps the chosen mbar; from the main
        // window it also puts the programming unit back to bar.
        EXPECT_EQ(find<QComboBox>(*dlg, "pressure_combo")->currentText(),
                  QLatin1String(c.set == TUnitSet::Viewer ? "mbar" : "bar"));
        // Nothing reached memory or the file before the dialog ends.
        EXPECT_EQ(units()._selected_press_Unit()._namen(), QStringLiteral("PSI"));
        EXPECT_EQ(file.value(QStringLiteral("sel_pressure_unit"), QStringLiteral("name")), QStringLiteral("PSI"));
        if (c.confirm)
            ok(*dlg);
        else
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
        // The dialog is destroyed before the checks, so that anything it does at its end is
        // covered too.
        dlg.reset();

        EXPECT_EQ(units()._selected_press_Unit()._namen(), QLatin1String(c.programming));
        EXPECT_EQ(file.value(QStringLiteral("sel_pressure_unit"), QStringLiteral("name")), QLatin1String(c.programming));
        EXPECT_EQ(units()._viewer_selected_press_Unit()._namen(), QLatin1String(c.viewer));
        EXPECT_EQ(file.value(QStringLiteral("sel_viewer_pressure_unit"), QStringLiteral("name")), QLatin1String(c.viewer));
        EXPECT_EQ(units()._length_units()[1].unit->_factor(), c.cmFactor);
        EXPECT_EQ(file.value(QStringLiteral("length_units"), QStringLiteral("factor_2")).value_or(QString()).toDouble(),
                  c.cmFactor);
        // The main window hears of a change only when its units changed.
        EXPECT_EQ(main.changes.size(), std::string(c.programming) == "PSI" ? 0u : 1u);
    }
}

} // namespace

// Enter and Tab in every edit of the units dialog press no button and leave it
// open; only OK ends it.
TEST_F(UnitsDialog, EnterInAnEditKeepsTheDialogOpen)
{
    // The fixture sits in the unnamed namespace closed above, but its name stays visible
    // throughout this source file.
    auto dlg = open(TUnitSet::Viewer);
    // Each finding is a text about an edit that broke the rule; an empty list means that all of
    // them passed.
    const QStringList findings = testenv::enterAndTabFindings(*dlg);
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    EXPECT_TRUE(dlg->isVisible());
}
