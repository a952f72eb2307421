// Display units: the stored tables, their repair and the conversions.

#include "config_env.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/physical_units.h"

#include <gtest/gtest.h>

#include <QComboBox>

namespace {

// Tests work on two levels. store() and stored() handle the raw text in the file, while the ini
// handler turns that text into units and mends bad values as it reads. T_PHYSICAL_UNITS holds the
// result in memory and is reset around each test, so that it is built from that test's own
// configuration.
struct Units : ::testing::Test {
    testenv::ScopedConfig cfg{false};
    void SetUp() override
    {
        T_PHYSICAL_UNITS::resetInstance();
        TIniHandler::setNewFileInitializer([](TIniHandler& ini) { ini.init_physical_units(); });
    }
    void TearDown() override { T_PHYSICAL_UNITS::resetInstance(); }
    TIniHandler& ini() { return TIniHandler::getInstance(); }
    platform::IniFile& file() { return ini().file(); }
    // The marker text keeps a key that is absent apart from one that is present but empty.
    QString stored(const char* section, const char* key)
    {
        return file().value(QString::fromUtf8(section), QString::fromUtf8(key)).value_or(QStringLiteral("<missing>"));
    }
    void store(const char* section, const char* key, const char* value)
    {
        file().writeString(QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(value));
    }
};

// Gives each entry as "text factor decimals". The text is the name held by the list, not by the
// unit, and arg() without %L writes a decimal point whatever separator is set.
QStringList names(const T_UnitList& list)
{
    QStringList out;
    for (const auto& e : list)
        out << QStringLiteral("%1 %2 %3").arg(e.text).arg(e.unit->_factor()).arg(e.unit->_decimal());
    return out;
}

// Same form as names(), but with the unit's own name.
QString describe(const T_UNIT& u)
{
    return QStringLiteral("%1 %2 %3").arg(u._namen()).arg(u._factor()).arg(u._decimal());
}

TEST_F(Units, NewConfigurationHasTheBuiltInTablesAndDefaultSets)
{
    auto& units = T_PHYSICAL_UNITS::getInstance();
    EXPECT_EQ(names(units._pressure_units()),
              QStringList({"bar 1 3", "mbar 1000 1", "mWs 10.1972 3", "PSI 14.5038 3", "Pa 100000 1", "kPa 100 2",
                           "MPa 0.1 4", "mmHg 750.062 3", "atm 0.986923 4", "usr pressure 1 3"}));
    EXPECT_EQ(names(units._length_units()), QStringList({"m 1 3", "cm 100 1", "inch 39.3701 2", "foot 3.28084 3",
                                                         "yard 1.09361 3", "usr length 1 3"}));
    EXPECT_EQ(names(units._temperature_units()), QStringList({"°C 1 1", "°F 33.8 1", "K 273.15 1"}));
    EXPECT_EQ(names(units._conductivity_units()), QStringList({"mS/cm 1 2", "uS/cm 1000 2", "usr conductivity 1 3"}));
    // The user-defined unit in the list is the very unit of its field.
    EXPECT_EQ(units._pressure_units().back().unit.get(), &units._user_press_unit());

    EXPECT_EQ(describe(units._selected_press_Unit()), "bar 1 3");
    EXPECT_EQ(describe(units._selected_length_Unit()), "m 1 3");
    EXPECT_EQ(describe(units._selected_temp_unit()), "°C 1 1");
    EXPECT_EQ(describe(units._selected_conductivity_Unit()), "mS/cm 1 2");
    EXPECT_EQ(describe(units._viewer_selected_press_Unit()), "bar 1 3");
    EXPECT_EQ(describe(units._viewer_selected_length_Unit()), "m 1 3");
    // The viewer starts with one more decimal than the programming set, for temperature 2 instead
    // of 1 and for conductivity 3 instead of 2.
    EXPECT_EQ(describe(units._viewer_selected_temp_unit()), "°C 1 2");
    EXPECT_EQ(describe(units._viewer_selected_conductivity_Unit()), "mS/cm 1 3");

    QComboBox combo;
    units.fill_combo_with_items(combo, 2, true);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), "usr conductivity");
    // The combo still holds three items from the call before, so a count of 0 also shows that old
    // items are cleared.
    units.fill_combo_with_items(combo, 3, false);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(Units, RepairRulesUnderADecimalPoint)
{
    ScopedFormatSettings point(TFormatSettings{});
    // Called for its effect: the handler must exist and the new file must hold its tables before
    // single keys are overwritten.
    ini();
    struct Case {
        const char* section;
        const char* key;
        const char* text;
        int entry; // 0-based in the list read
        double factor;
        const char* after;
    };
    // Keys count from 1, so factor_3 is entry 2. For mWs 11.5 lies within the range and stays,
    // while 13 and 8.9 fall back to 10.1972. For PSI even the close 14.6 is replaced, and a text
    // that is no number gives bar its factor 1.
    const Case cases[] = {
        {"pressure_units", "factor_3", "11.5", 2, 11.5, "11.5"},     // mWs within 9..12: kept
        {"pressure_units", "factor_3", "13", 2, 10.1972, "10.1972"}, // out of range: written back
        {"pressure_units", "factor_3", "8.9", 2, 10.1972, "10.1972"},
        {"pressure_units", "factor_4", "14.6", 3, 14.5038, "14.5038"}, // PSI must be exact
        {"length_units", "factor_2", "99", 1, 99, "99"},               // cm has no rule
        {"pressure_units", "factor_1", "bar!", 0, 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store(c.section, c.key, c.text);
        const bool pressure = QString::fromUtf8(c.section) == "pressure_units";
        // Reading is what triggers the repair, so the stored text can be checked only after this
        // call.
        const T_UnitList list = pressure ? ini().pressure_factors() : ini().length_factors();
        EXPECT_DOUBLE_EQ(list[c.entry].unit->_factor(), c.factor);
        EXPECT_EQ(stored(c.section, c.key), c.after);
    }
}

TEST_F(Units, RepairWritesWithTheUsersSeparator)
{
    TFormatSettings comma;
    comma.DecimalSeparator = QLatin1Char(',');
    ScopedFormatSettings scoped(comma);
    ini();
    // written under a point locale: read as written and left as it is
    store("sel_pressure_unit", "factor", "1.0");
    // A decimal point is understood although the comma is set, and a valid value is not rewritten
    // in the user's habit.
    EXPECT_DOUBLE_EQ(ini().selected_press_unit()._factor(), 1.0);
    EXPECT_EQ(stored("sel_pressure_unit", "factor"), "1.0");
    store("pressure_units", "factor_3", "11,5");
    EXPECT_DOUBLE_EQ(ini().pressure_factors()[2].unit->_factor(), 11.5);
    store("pressure_units", "factor_3", "13");
    // The result is not needed; the call is made for what it writes back. 13 is out of range, so
    // the built-in factor goes to the file, this time with a comma.
    ini().pressure_factors();
    EXPECT_EQ(stored("pressure_units", "factor_3"), "10,1972");
}

TEST_F(Units, TemperatureNamesAreRecognisedInMemoryOnly)
{
    ini();
    // A spelling other than the built-in one. The list shows it as °F, while the file keeps the
    // text as it was written.
    store("temperature_units", "name_2", "deg F");
    store("temperature_units", "factor_2", "33.8");
    const T_UnitList list = ini().temperature_factors();
    EXPECT_EQ(list[1].text, "°F");
    EXPECT_DOUBLE_EQ(list[1].unit->_factor(), 33.8);
    EXPECT_EQ(stored("temperature_units", "name_2"), "deg F");
}

TEST_F(Units, MissingKeysAndBadValuesGiveDefaults)
{
    ini();
    file().eraseSection("sel_conductivity_unit");
    // The fallback for a missing section is named "mS", unlike the table entry "mS/cm", so the two
    // cannot be told to match by name.
    EXPECT_EQ(describe(ini().selected_conductivity()), "mS 1 2");

    // Without the count the reader still returns ten entries. The table in the file holds nine, so
    // the tenth comes out with an empty name, factor 1 and three decimals.
    file().deleteKey("pressure_units", "cnt");
    const T_UnitList pressure = ini().pressure_factors();
    ASSERT_EQ(pressure.size(), 10u);
    EXPECT_EQ(describe(*pressure[9].unit), " 1 3");

    file().eraseSection("conductivity_units");
    // Two, not three: the handler restores only the built-in units, and the user-defined one is
    // added to the list in T_PHYSICAL_UNITS.
    EXPECT_EQ(ini().conductivity_factors().size(), 2u);
    EXPECT_EQ(stored("conductivity_units", "name_2"), "uS/cm");

    // Factors are divided by, decimals become a field width: both are mended.
    store("user_length_unit", "factor", "0");
    store("user_length_unit", "decimals", "40");
    store("length_units", "factor_2", "nan");
    store("length_units", "decimal_2", "-3");
    // The factor 0 becomes 1 and the 40 decimals are cut to 15.
    EXPECT_EQ(describe(ini().user_length_unit()), "usr length 1 15");
    const T_UnitList length = ini().length_factors();
    // An unusable factor becomes a plain 1, not the 100 that belongs to cm, and -3 decimals become
    // 0. This mending stays in memory: the file still says "nan", whereas the mWs and PSI rules
    // write back.
    EXPECT_EQ(describe(*length[1].unit), "cm 1 0");
    EXPECT_EQ(stored("length_units", "factor_2"), "nan");
}

TEST_F(Units, SavingWritesSingleUnitsAndListDecimals)
{
    auto& units = T_PHYSICAL_UNITS::getInstance();
    units.set_unit(TUnitSlot::UserPressure, T_UNIT("usr pressure", 1, 5));
    units.set_list_decimals(TUnitKind::Pressure, 1, 2);
    units._viewer_selected_temp_unit() = T_UNIT("K", 273.15, 1);
    units.save_selected_units();
    EXPECT_EQ(stored("pressure_units", "decimal_2"), "2");
    // The tenth entry is the user-defined unit. Its decimals are saved in its own section, so the
    // table never gets a key for it.
    EXPECT_EQ(stored("pressure_units", "decimal_10"), "<missing>");
    EXPECT_EQ(stored("user_pressure_unit", "decimals"), "5");
    EXPECT_EQ(stored("sel_viewer_temp_unit", "name"), "K");

    // Changed in memory only. init_units() must then bring back the saved 5 from the file, and
    // must rebuild the list rather than append to it, hence still ten entries.
    units.set_unit(TUnitSlot::UserPressure, T_UNIT("usr pressure", 1, 0));
    units.init_units();
    EXPECT_EQ(units._user_press_unit()._decimal(), 5);
    EXPECT_EQ(units._pressure_units().size(), 10u);
}

TEST_F(Units, MwsFactorGoesToTheListAndAnMwsViewerUnit)
{
    ScopedFormatSettings point(TFormatSettings{});
    // The list entry takes the factor in any case. The viewer's unit is not in the file yet, and
    // the call must not create it.
    ini().einheit_mWS(10.2155);
    EXPECT_EQ(stored("pressure_units", "factor_3"), "10.2155");
    EXPECT_EQ(stored("sel_viewer_pressure_unit", "factor"), "<missing>");
    ini().selected_viewer_press_unit(T_UNIT("mWs", 10.1972, 3));
    ini().einheit_mWS(10.3);
    EXPECT_EQ(stored("sel_viewer_pressure_unit", "factor"), "10.3");
    // The programming unit is bar, so its factor 1 stays.
    EXPECT_EQ(stored("sel_pressure_unit", "factor"), "1");
}

// A density's "mWs" factor reaches only the units it is given to: a recording's density
// never changes the programming unit, the logger's changes it and says so.
TEST_F(Units, AnMwsFactorChangesOnlyItsTargets)
{
    ScopedFormatSettings point(TFormatSettings{});
    auto& units = T_PHYSICAL_UNITS::getInstance();
    const T_UNIT mWs("mWs", 10.1972, 3);
    units.set_unit(TUnitSlot::SelPressure, mWs);
    units.set_unit(TUnitSlot::ViewerPressure, mWs);
    // The result tells whether the programming unit changed, not whether anything did: the
    // viewer's factor goes to 9.5 here and the answer is still false.
    EXPECT_FALSE(units.set_mws_factor(9.5, T_PHYSICAL_UNITS::mwsViewer));
    EXPECT_EQ(units._selected_press_Unit()._factor(), 10.1972);
    EXPECT_EQ(units._viewer_selected_press_Unit()._factor(), 9.5);
    EXPECT_EQ(units._pressure_units()[2].unit->_factor(), 10.1972);
    EXPECT_EQ(stored("pressure_units", "factor_3"), "10.1972");

    // The targets are flags and can be combined: the unit in use, the list in memory and the table
    // in the file.
    EXPECT_TRUE(units.set_mws_factor(9.99722, T_PHYSICAL_UNITS::mwsProgramming | T_PHYSICAL_UNITS::mwsList |
                                                   T_PHYSICAL_UNITS::mwsStored));
    EXPECT_EQ(units._selected_press_Unit()._factor(), 9.99722);
    EXPECT_EQ(units._pressure_units()[2].unit->_factor(), 9.99722);
    EXPECT_EQ(stored("pressure_units", "factor_3"), "9.99722");
    EXPECT_FALSE(units.set_mws_factor(9.99722, T_PHYSICAL_UNITS::mwsProgramming)) << "no change, nothing to tell";

    units.set_unit(TUnitSlot::SelPressure, T_UNIT("bar", 1, 3));
    EXPECT_FALSE(units.set_mws_factor(11, T_PHYSICAL_UNITS::mwsProgramming));
    EXPECT_EQ(units._selected_press_Unit()._factor(), 1) << "only a unit named mWs takes it";
}

TEST_F(Units, TemperatureConversions)
{
    auto& units = T_PHYSICAL_UNITS::getInstance();
    struct Case {
        const char* name;
        double to;   // 20 °C in the unit
        double back; // 68 in the unit as °C
    };
    // 20 °C is 20 + 273.15 = 293.15 K and 20 * 1.8 + 32 = 68 °F. A name the conversion does not
    // know, such as "Rankine", leaves the value as it is in both directions.
    const Case cases[] = {{"K", 293.15, 68 - 273.15}, {"°F", 68, 20}, {"°C", 20, 68}, {"Rankine", 20, 68}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The factor is 1 for every name, which shows that temperatures are converted by the
        // unit's name and not by its factor.
        units.set_unit(TUnitSlot::SelTemp, T_UNIT(QString::fromUtf8(c.name), 1, 1));
        units._viewer_selected_temp_unit()._namen(QString::fromUtf8(c.name));
        EXPECT_DOUBLE_EQ(units.calc_temperature(20), c.to);
        EXPECT_DOUBLE_EQ(units.calc_temperature_viewer(20), c.to);
        EXPECT_DOUBLE_EQ(units.get_temperature_celsius(68), c.back);
        EXPECT_DOUBLE_EQ(units.get_temperature_viewer_celsius(68), c.back);
    }
    // Programming names match by letter, the viewer's only exactly.
    units.set_unit(TUnitSlot::SelTemp, T_UNIT("deg K", 1, 1));
    units._viewer_selected_temp_unit()._namen("deg K");
    EXPECT_DOUBLE_EQ(units.calc_temperature(20), 293.15);
    EXPECT_DOUBLE_EQ(units.calc_temperature_viewer(20), 20);
}

// A reading converts with the unit's offset, a difference of two readings by its scale
// only, a plain number not at all: 0.5 °C more is 0.5 K or 0.9 °F more, never 273.65.
TEST(ValueKinds, EachValueConvertsByWhatItIs)
{
    // The temperature factors are readings, not scales: 273.15 K stands for 0 °C and 33.8 °F for 1
    // °C. For pressure and conductivity the factor is a true multiplier.
    const T_UNIT K(QStringLiteral("K"), 273.15, 1), F(QStringLiteral("°F"), 33.8, 1), C(QStringLiteral("°C"), 1, 1),
        mbar(QStringLiteral("mbar"), 1000, 1), uS(QStringLiteral("uS/cm"), 1000, 2);
    const TValueSort absT{TValueKind::Absolute, TUnitKind::Temperature}, riseT{TValueKind::Difference, TUnitKind::Temperature},
        absP{TValueKind::Absolute, TUnitKind::Pressure}, riseP{TValueKind::Difference, TUnitKind::Pressure},
        riseC{TValueKind::Difference, TUnitKind::Conductivity}, plain{TValueKind::Plain};
    // The unit is held by reference, so the units above must outlive the table.
    const struct {
        TValueSort sort;
        const T_UNIT& unit;
        double base, shown;
    } cases[] = {
        {absT, K, 0.5, 273.65}, {riseT, K, 0.5, 0.5},   {absT, F, 20, 68},     {riseT, F, 1, 1.8},
        {riseT, C, 0.5, 0.5},   {absP, mbar, 0.5, 500}, {riseP, mbar, 0.5, 500}, {riseC, uS, 0.1, 100},
        {plain, mbar, 3, 3},    {plain, K, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit._namen().toStdString() + " " + std::to_string(int(c.sort.kind)));
        // A rise of 1 °C shows as 1.8 °F with no 32 added, and 0.5 bar as 500 mbar whether it is a
        // reading or a difference. The small tolerance allows for rounding in sums such as 0.5 +
        // 273.15.
        EXPECT_NEAR(value_in_unit(c.base, c.sort, c.unit), c.shown, 1e-9);
        // The way back must undo the same rule, so each row is checked in both directions.
        EXPECT_NEAR(value_from_unit(c.shown, c.sort, c.unit), c.base, 1e-9);
    }
}

} // namespace
