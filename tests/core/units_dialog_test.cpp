// The units dialog: what it shows, what a choice changes at once, and what OK stores.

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

struct FakeMainWindow : TUnitsMainWindow {
    int follows = 0;
    QStringList length;
    void follow_unit_change() override { ++follows; }
    double length_b() const override { return 1.5; }
    double length_A() const override { return 0.25; }
    double offset() const override { return -2.0; }
    void show_length_unit(const QString& name, const QString& b, const QString& a, const QString& off) override
    {
        length = {name, b, a, off};
    }
};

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

struct UnitsDialog : ::testing::Test {
    testenv::ScopedConfig cfg{false};
    std::shared_ptr<platform::ScriptedPrompts> prompts = std::make_shared<platform::ScriptedPrompts>();
    FakeMainWindow main;
    FakeGraph graph;
    QWidget owner;

    void SetUp() override
    {
        T_PHYSICAL_UNITS::resetInstance();
        TIniHandler::setNewFileInitializer([](TIniHandler& ini) { ini.init_physical_units(); });
        platform::setPromptService(prompts);
    }
    void TearDown() override
    {
        platform::setPromptService(nullptr);
        T_PHYSICAL_UNITS::resetInstance();
    }
    T_PHYSICAL_UNITS& units() { return T_PHYSICAL_UNITS::getInstance(); }
    std::unique_ptr<Tunit_Form> open(TUnitSet set)
    {
        auto dlg = std::make_unique<Tunit_Form>(&owner, set, &main, &graph);
        dlg->renameGUI();
        dlg->set_device_allows_conductivity(true);
        dlg->show();
        return dlg;
    }
    template <class W> static W* find(const Tunit_Form& dlg, const char* name)
    {
        W* w = dlg.findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void choose(const Tunit_Form& dlg, const char* combo, const QString& item)
    {
        auto* box = find<QComboBox>(dlg, combo);
        const int i = box->findText(item);
        ASSERT_GE(i, 0) << item.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    static QString text(const Tunit_Form& dlg, const char* edit) { return find<QLineEdit>(dlg, edit)->text(); }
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
    units()._selected_press_Unit() = T_UNIT(QStringLiteral("PSI"), 14.5038, 3);
    units()._selected_temp_unit() = T_UNIT(QStringLiteral("K"), 273.15, 1);
    units()._selected_length_Unit() = T_UNIT(QStringLiteral("cm"), 100, 1);
    auto dlg = open(TUnitSet::Programming);
    EXPECT_EQ(find<QComboBox>(*dlg, "pressure_combo")->currentText(), QStringLiteral("PSI"));
    EXPECT_EQ(find<QComboBox>(*dlg, "Temperature_combo")->currentText(), QStringLiteral("K"));
    EXPECT_EQ(find<QComboBox>(*dlg, "Length_combo")->currentText(), QStringLiteral("cm"));
    EXPECT_EQ(find<QComboBox>(*dlg, "conductivity_combo")->currentText(), QStringLiteral("mS/cm"));
    EXPECT_EQ(text(*dlg, "press_conv_factor_ed"), QStringLiteral("14.5038"));
    EXPECT_EQ(text(*dlg, "temp_conv_factor_ed"), QStringLiteral("273.15"));
    EXPECT_EQ(text(*dlg, "length_conv_factor_ed"), QStringLiteral("100"));
    EXPECT_EQ(text(*dlg, "conductivity_conv_factor_ed"), QStringLiteral("1"));
    EXPECT_EQ(find<QLabel>(*dlg, "TntLabel4")->text(), QStringLiteral("0°C ="));
    EXPECT_EQ(find<QLabel>(*dlg, "sel_press_unit_lbl")->text(), QStringLiteral("PSI"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Units used for Logger and programming"));
}

TEST_F(UnitsDialog, ConductivityRowsStartDisabled)
{
    Tunit_Form dlg(&owner, TUnitSet::Viewer);
    EXPECT_FALSE(find<QComboBox>(dlg, "conductivity_combo")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>(dlg, "conductivity_user_conv_ed")->isEnabled());
    dlg.set_device_allows_conductivity(true);
    EXPECT_TRUE(find<QComboBox>(dlg, "decimals_conductivity_user")->isEnabled());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Units used for Viewer"));
}

TEST_F(UnitsDialog, AChoiceChangesTheSetAtOnceAndTheMainWindowFollows)
{
    ScopedFormatSettings fs(TFormatSettings{});
    auto dlg = open(TUnitSet::Programming);
    choose(*dlg, "Temperature_combo", QStringLiteral("°F"));
    EXPECT_EQ(units()._selected_temp_unit(), T_UNIT(QStringLiteral("°F"), 33.8, 1));
    EXPECT_EQ(find<QLabel>(*dlg, "TntLabel4")->text(), QStringLiteral("1°C ="));
    choose(*dlg, "Temperature_combo", QStringLiteral("K"));
    EXPECT_EQ(units()._selected_temp_unit()._factor(), 273.15);
    EXPECT_EQ(main.follows, 2);

    choose(*dlg, "pressure_combo", QStringLiteral("mbar"));
    EXPECT_EQ(graph.ambient, QStringLiteral("980.0"));
    EXPECT_EQ(graph.pressUnit, QStringLiteral("mbar"));
    EXPECT_EQ(units()._selected_press_Unit(), T_UNIT(QStringLiteral("mbar"), 1000, 1));

    choose(*dlg, "Length_combo", QStringLiteral("cm"));
    EXPECT_EQ(main.length, QStringList({"cm", "150.0", "25.0", "-200.0"}));
    EXPECT_EQ(graph.lengthUnit, QStringLiteral("cm"));
    EXPECT_EQ(main.follows, 3) << "a length choice does not refresh the trigger values";
    // The viewer's set is not touched.
    EXPECT_EQ(units()._viewer_selected_press_Unit()._namen(), QStringLiteral("bar"));
}

TEST_F(UnitsDialog, AViewerChoiceLeavesTheMainWindowAlone)
{
    auto dlg = open(TUnitSet::Viewer);
    choose(*dlg, "pressure_combo", QStringLiteral("kPa"));
    EXPECT_EQ(units()._viewer_selected_press_Unit(), T_UNIT(QStringLiteral("kPa"), 100, 2));
    EXPECT_EQ(units()._selected_press_Unit()._namen(), QStringLiteral("bar"));
    EXPECT_EQ(main.follows, 0);
    EXPECT_TRUE(graph.ambient.isEmpty());
}

TEST_F(UnitsDialog, DecimalsGoToTheChosenEntryAndTheSet)
{
    auto dlg = open(TUnitSet::Viewer);
    choose(*dlg, "decimals_conductivity", QStringLiteral("3"));
    EXPECT_EQ(units()._conductivity_units()[0].unit->_decimal(), 3);
    EXPECT_EQ(units()._viewer_selected_conductivity_Unit()._decimal(), 3);
    EXPECT_EQ(units()._pressure_units()[0].unit->_decimal(), 3);
    EXPECT_EQ(units()._pressure_units()[1].unit->_decimal(), 1);
}

TEST_F(UnitsDialog, EnterInAUserFactorTakesItWhenTheUserUnitIsChosen)
{
    ScopedFormatSettings fs(TFormatSettings{});
    auto dlg = open(TUnitSet::Programming);
    typeAndEnter(*dlg, "pressure_user_conv_ed", QStringLiteral("2.5"));
    EXPECT_EQ(units()._user_press_unit()._factor(), 2.5);
    EXPECT_EQ(text(*dlg, "press_conv_factor_ed"), QStringLiteral("1")) << "bar stays shown";
    EXPECT_TRUE(dlg->isVisible()) << "Enter does not end the dialog";

    choose(*dlg, "pressure_combo", QStringLiteral("usr pressure"));
    typeAndEnter(*dlg, "pressure_user_conv_ed", QStringLiteral("4.5"));
    EXPECT_EQ(text(*dlg, "press_conv_factor_ed"), QStringLiteral("4.5"));
    EXPECT_EQ(units()._selected_press_Unit()._factor(), 4.5);
}

TEST_F(UnitsDialog, EnterRefusesAFactorThatIsNoPositiveNumber)
{
    auto dlg = open(TUnitSet::Programming);
    for (const char* typed : {"-", "0", "-3"}) {
        typeAndEnter(*dlg, "length_user_conv_ed", QString::fromLatin1(typed));
        EXPECT_EQ(units()._user_length_unit()._factor(), 1) << typed;
    }
    ASSERT_EQ(prompts->requests.size(), 3);
    EXPECT_TRUE(prompts->requests[0].text.contains(QStringLiteral("Length")))
        << prompts->requests[0].text.toStdString();
}

struct GravityCase {
    char separator;
    const char* typed;
    double stored;
};

class UnitsDialogGravity : public UnitsDialog, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(UnitsDialogGravity, OkStoresGravityOnlyInsideItsBounds)
{
    const GravityCase c = GetParam();
    TFormatSettings s;
    s.DecimalSeparator = QLatin1Char(c.separator);
    ScopedFormatSettings fs(s);
    TIniHandler::getInstance().G(9.79);
    auto dlg = open(TUnitSet::Programming);
    find<QLineEdit>(*dlg, "gravity_ed")->setText(QString::fromLatin1(c.typed));
    ok(*dlg);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(TIniHandler::getInstance().G(), c.stored);
}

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
    ASSERT_EQ(prompts->requests.size(), 4);
    EXPECT_TRUE(prompts->requests[0].text.contains(QStringLiteral("User defined Units: Length")));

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
    choose(*dlg, "Length_combo", QStringLiteral("usr length"));
    find<QLineEdit>(*dlg, "length_user_ed")->setText(QStringLiteral("chain"));
    find<QLineEdit>(*dlg, "length_user_conv_ed")->setText(QStringLiteral("0.0497"));
    ok(*dlg);
    EXPECT_EQ(units()._viewer_selected_length_Unit()._namen(), QStringLiteral("chain"));
    EXPECT_EQ(units()._viewer_selected_length_Unit()._factor(), 0.0497);
}

TEST_F(UnitsDialog, InitRestoresTheBuiltInProgrammingUnits)
{
    units()._selected_press_Unit() = T_UNIT(QStringLiteral("PSI"), 14.5038, 3);
    units()._viewer_selected_press_Unit() = T_UNIT(QStringLiteral("mbar"), 1000, 1);
    units().save_selected_units();
    auto dlg = open(TUnitSet::Viewer);
    QTest::mouseClick(find<QPushButton>(*dlg, "init_btn"), Qt::LeftButton);
    auto& file = TIniHandler::getInstance().file();
    EXPECT_EQ(file.value(QStringLiteral("sel_pressure_unit"), QStringLiteral("name")), QStringLiteral("bar"));
    EXPECT_EQ(units()._viewer_selected_press_Unit()._namen(), QStringLiteral("mbar"));
    EXPECT_EQ(find<QComboBox>(*dlg, "pressure_combo")->currentText(), QStringLiteral("mbar"));
}

} // namespace
