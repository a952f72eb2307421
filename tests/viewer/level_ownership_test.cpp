// Each loaded recording owns its level set-up, its calculation and its
// levels: a look at its own or another recording's schema window leaves them
// as they were, a level whose air pressure was removed is gone, and two files
// of one recording each get their own level. Levels worked by hand:
// h = (P1 - P2) * 100000 / (1000 * 9.80665); E: offset + h, F: offset + B - h,
// G: offset + A - (B - h).

#include "level_viewer_fixture.h"
#include "user_numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTreeWidget>

#include <array>
#include <bit>
#include <functional>

namespace level_ownership {

using Readings = viewertest::LevelReadings;
using viewertest::level_recording;

// P1 1.1, 1.3, 1.2 bar at 06:00, 07:00, 08:00 (and P2 1.0 beside it when logged).
Readings well_readings(bool with_p2)
{
    Readings r;
    const double p1[] = {1.1, 1.3, 1.2};
    for (int i = 0; i < 3; ++i) {
        std::vector<std::pair<int, double>> values{{1, p1[i]}};
        if (with_p2)
            values.push_back({2, 1.0});
        r.push_back({6.0 + i, values});
    }
    return r;
}

void depth_to_water(T_Device_Info& d)
{
    d.conversion_index = 1;
    d.UserValArr[1] = std::bit_cast<float>(0x00010020u);
    d.length_B = 10.0f;
}
void above_sea_level(T_Device_Info& d)
{
    d.conversion_index = 2;
    d.UserValArr[1] = std::bit_cast<float>(0x00020020u);
    d.length_B = 10.0f;
    d.length_A = 20.0f;
}
void height_of_water(T_Device_Info&) {}
void overflow(T_Device_Info& d)
{
    d.conversion_index = 3;
    d.UserValArr[1] = std::bit_cast<float>(0x00000401u); // form-factor class 4
    d.Overstort_Form = 4;
    d.length_B = 1.11f;
    d.length_A = 0.5f;
}
// Another logger's set-up beside the one checked: its own water, 1020 kg/m3.
void heavier_water(T_Device_Info& d)
{
    d.density = 1020.0f;
}

class LevelOwnership : public viewertest::LevelViewerTest {
protected:
    // The checked recording's levels in the chart and in its grid, with the "WL" switch.
    static void expect_levels(Tnew_viewer_form& v, int k, const std::vector<double>& metres, const char* when)
    {
        SCOPED_TRACE(when);
        show_levels(v);
        const std::vector<double> chart = chart_levels(v, k);
        QStringList want;
        for (double m : metres)
            want << testenv::userNumbers(QString::number(m, 'f', 3));
        ASSERT_EQ(chart.size(), metres.size());
        for (std::size_t i = 0; i < metres.size(); ++i)
            EXPECT_NEAR(chart[i], metres[i], 5e-4) << i;
        EXPECT_EQ(grid_levels(v, k), want);
    }

    // Types an offset into recording k's schema window and applies it.
    static void apply_offset(Tnew_viewer_form& v, int k, const char* offset)
    {
        Tany_WL_form* f = open_schema(v, k, false);
        ASSERT_NE(f, nullptr);
        auto* ed = f->findChild<QLineEdit*>(f->recording().device_info.conversion_index == 3 ? "offset_ed2"
                                                                                             : "offset_ed");
        ed->setFocus();
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, testenv::userNumbers(offset));
        if (ed->objectName() == "offset_ed2")
            QTest::keyClick(ed, Qt::Key_Return);
        else
            QTest::mouseClick(f->findChild<QPushButton*>("apply_offset_btn"), Qt::LeftButton);
        close_schema(f);
    }

    // Picks channel P1 of the tree's recording `rec_no` in recording k's devices tool.
    static void pick_air_pressure(Tnew_viewer_form& v, int k, const QString& rec_no)
    {
        Tany_WL_form* f = open_schema(v, k, false);
        ASSERT_NE(f, nullptr);
        QTreeWidget* tree = f->devices_tool().tree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QTreeWidgetItem* baro = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == rec_no)
                baro = root->child(i);
        ASSERT_NE(baro, nullptr) << "the barometer is offered";
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(baro).center());
        QTest::keyClick(tree, Qt::Key_Right);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(baro->child(0)).center());
        close_schema(f);
    }

    static QStringList offered(Tnew_viewer_form& v, int k)
    {
        Tany_WL_form* f = open_schema(v, k, false);
        QStringList out;
        if (!f)
            return {"no schema window"};
        QTreeWidgetItem* root = f->devices_tool().tree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            out << root->child(i)->text(0);
        close_schema(f);
        return out;
    }
};

TEST_F(LevelOwnership, ALookAtAnySchemaWindowLeavesEveryLevelAsTheHandCalculationGivesIt)
{
    using Setup = std::function<void(T_Device_Info&)>;
    const struct {
        const char* name;
        Setup setup;
        std::uint16_t active;
        // What the user did before looking: nothing, or an offset applied in the recording's window.
        const char* applied_offset;
        std::vector<double> metres;
    } cases[] = {
        {"depth to water (F), B 10 m", depth_to_water, 0x0006, nullptr, {9.480, 7.441, 8.461}},
        {"above sea level (G), A 20 m, B 10 m", above_sea_level, 0x0006, nullptr, {11.520, 13.559, 12.539}},
        {"height of water (E), 1.5 m applied", height_of_water, 0x0006, "1.5", {2.520, 4.559, 3.539}},
        {"overflow, stored offset 0.5 m, 1.5 m applied", overflow, 0x0006, "1.5", {2.520, 4.559, 3.539}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<T_MesuredData>> recs;
        recs.push_back(level_recording(1, c.active, well_readings(true), c.setup));
        recs.push_back(level_recording(2, 0x0006, well_readings(true), heavier_water));
        auto v = open_viewer(std::move(recs));
        if (c.applied_offset)
            apply_offset(*v, 0, c.applied_offset);
        expect_levels(*v, 0, c.metres, "before any look");
        for (const bool from_grid : {true, false}) {
            close_schema(open_schema(*v, 0, from_grid));
            expect_levels(*v, 0, c.metres, from_grid ? "after its own window from the grid" : "after its own W");
            close_schema(open_schema(*v, 1, from_grid));
            expect_levels(*v, 0, c.metres, "after the other recording's window");
        }
        // The other recording keeps its own water: 0.5 + h at 1020 kg/m3.
        expect_levels(*v, 1, {1.500, 3.499, 2.499}, "the other recording");
    }
}

TEST_F(LevelOwnership, ALevelWhoseAirPressureWasRemovedIsGoneUntilAnotherIsPicked)
{
    // A well logging P1 only (the one-channel question unanswered) and two
    // barometers reading 1.0 and 0.9 bar. With the second and the offset 1.5 m:
    // h = 1.5 + (P1 - 0.9) * 100000 / (1000 * 9.80665).
    std::vector<std::unique_ptr<T_MesuredData>> recs;
    recs.push_back(level_recording(1, 0x0002, well_readings(false), height_of_water));
    recs.push_back(level_recording(2, 0x0002, {{5, {{1, 1.0}}}, {6, {{1, 1.0}}}, {7, {{1, 1.0}}}, {8, {{1, 1.0}}}, {9, {{1, 1.0}}}},
                        nullptr));
    recs.push_back(level_recording(3, 0x0002, {{5, {{1, 0.9}}}, {9, {{1, 0.9}}}}, nullptr));
    auto v = open_viewer(std::move(recs));
    pick_air_pressure(*v, 0, "2_1_2023_03_14_05_00_00");
    expect_levels(*v, 0, {1.520, 3.559, 2.539}, "the barometer's P1 picked");

    prompts->pushResult(platform::mrYes);
    QTest::mouseClick(panel_button(*v, 1, "remove_record_btn_"), Qt::LeftButton);
    ASSERT_EQ(loaded().count(), 2);
    apply_offset(*v, 0, "1.5");
    show_levels(*v);
    EXPECT_TRUE(chart_levels(*v, 0).empty()) << "no level without the air pressure it was taken from";
    EXPECT_EQ(grid_levels(*v, 0), QStringList());
    pick_air_pressure(*v, 0, "3_1_2023_03_14_05_00_00");
    expect_levels(*v, 0, {3.539, 5.579, 4.559}, "the other barometer picked");
}

TEST_F(LevelOwnership, TwoFilesOfOneRecordingEachGetTheirOwnLevel)
{
    // A recording and its own exported copy, loaded together.
    std::vector<std::unique_ptr<T_MesuredData>> recs;
    recs.push_back(level_recording(1, 0x0006, well_readings(true), depth_to_water));
    recs.push_back(level_recording(1, 0x0006, well_readings(true), depth_to_water, "EJU"));
    auto v = open_viewer(std::move(recs));
    ASSERT_NE(table_page(*v, 1), nullptr) << "the copy has its table page";
    expect_levels(*v, 0, {9.480, 7.441, 8.461}, "the file");
    expect_levels(*v, 1, {9.480, 7.441, 8.461}, "its copy");
    EXPECT_EQ(offered(*v, 1), QStringList()) << "a file is no air pressure for its own copy";
    Tany_WL_form* f = open_schema(*v, 1, true);
    ASSERT_NE(f, nullptr) << "the copy's schema button in the calculation grid opens the copy's window";
    EXPECT_EQ(&f->recording(), loaded().at(1));
    close_schema(f);
    apply_offset(*v, 1, "1.5");
    expect_levels(*v, 0, {9.480, 7.441, 8.461}, "the file, after its copy's offset");
    expect_levels(*v, 1, {10.480, 8.441, 9.461}, "the copy with its offset");
}

} // namespace level_ownership

namespace level_ownership {

TEST_F(LevelOwnership, AnAirPressurePickedForOneFileOfARecordingIsThatFilesAlone)
{
    // A well logging P1 only, its own backup copy, and a barometer reading 1.0 bar.
    std::vector<std::unique_ptr<T_MesuredData>> recs;
    recs.push_back(level_recording(1, 0x0002, well_readings(false), height_of_water));
    recs.push_back(level_recording(1, 0x0002, well_readings(false), height_of_water, "BAK"));
    recs.push_back(level_recording(2, 0x0002, {{5, {{1, 1.0}}}, {9, {{1, 1.0}}}}, nullptr));
    auto v = open_viewer(std::move(recs));
    EXPECT_EQ(offered(*v, 1), QStringList{"2_1_2023_03_14_05_00_00"}) << "only the barometer";
    pick_air_pressure(*v, 1, "2_1_2023_03_14_05_00_00");
    expect_levels(*v, 1, {1.520, 3.559, 2.539}, "the copy, the barometer picked");
    show_levels(*v);
    EXPECT_TRUE(chart_levels(*v, 0).empty()) << "the file itself has no air pressure picked";
    pick_air_pressure(*v, 0, "2_1_2023_03_14_05_00_00");
    apply_offset(*v, 0, "1.5");
    expect_levels(*v, 0, {2.520, 4.559, 3.539}, "the file with its offset");
    expect_levels(*v, 1, {1.520, 3.559, 2.539}, "the copy keeps its own");
}

TEST_F(LevelOwnership, AnAirPressureIsNotTakenOffADifferenceOfPressures)
{
    // P1-P2 0.1, 0.3, 0.2 bar beside P1, and a barometer over the same hours.
    std::vector<std::unique_ptr<T_MesuredData>> recs;
    recs.push_back(level_recording(
        1, 0x0003, {{6, {{0, 0.1}, {1, 1.1}}}, {7, {{0, 0.3}, {1, 1.3}}}, {8, {{0, 0.2}, {1, 1.2}}}}, height_of_water));
    recs.push_back(level_recording(2, 0x0002, {{5, {{1, 1.0}}}, {9, {{1, 1.0}}}}, nullptr));
    auto v = open_viewer(std::move(recs));
    expect_levels(*v, 0, {1.520, 3.559, 2.539}, "from P1-P2");

    Tany_WL_form* f = open_schema(*v, 0, false);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->devices_tool().combo()->currentText().section(' ', 0, 0), "P1-P2");
    QCheckBox* other = f->devices_tool().check();
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(6, other->height() / 2));
    ASSERT_TRUE(other->isChecked());
    prompts->pushResult(platform::mrOk);
    QTreeWidget* tree = f->devices_tool().tree();
    QTreeWidgetItem* baro = tree->topLevelItem(0)->child(0);
    ASSERT_NE(baro, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(baro).center());
    QTest::keyClick(tree, Qt::Key_Right);
    prompts->pushResult(platform::mrOk);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(baro->child(0)).center());
    ASSERT_FALSE(prompts->requests.empty()) << "the user is told";
    EXPECT_TRUE(prompts->requests.back().text.contains("compensated for air pressure")) << prompts->requests.back().text.toStdString();
    close_schema(f);
    expect_levels(*v, 0, {1.520, 3.559, 2.539}, "after the barometer's channel was clicked");
}

TEST_F(LevelOwnership, TheAxisPageNamesTheUnitTheLeftAxisShows)
{
    std::vector<std::unique_ptr<T_MesuredData>> recs;
    recs.push_back(level_recording(1, 0x0006, well_readings(true), depth_to_water));
    auto v = open_viewer(std::move(recs));
    auto* wl = v->findChild<QToolButton*>("switch_raw_wl_btn");
    for (const char* shown : {"m", "bar", "m"}) {
        QTest::mouseClick(wl, Qt::LeftButton);
        for (const char* label : {"left_max_unit", "left_min_unit"})
            EXPECT_EQ(v->findChild<QLabel*>(label)->text(), shown) << label;
    }
}

// The table page's information tab names the logger's density and shows the
// overflow's trigger values in "mWs" as metres of that water, whatever
// density the programming pages last gave the unit (998.2 kg/m3 here). By
// hand: h = p * 100000 / (density * 9.80665).
TEST_F(LevelOwnership, TheInformationPageShowsTriggerValuesInMetresOfTheLoggersWater)
{
    const struct {
        const char* name;
        float density;
        std::array<const char*, 3> shown; // Value 1 0.5 bar, Value 2 0.3 bar, Value 3 0.4 bar
    } cases[] = {
        {"1020 kg/m3", 1020.0f, {"4.999 mWs", "2.999 mWs", "3.999 mWs"}},
        {"no density stored: the configured 1000 kg/m3", 0.0f, {"5.099 mWs", "3.059 mWs", "4.079 mWs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<T_MesuredData>> recs;
        recs.push_back(level_recording(1, 0x0006, well_readings(true), [&c](T_Device_Info& d) {
            overflow(d);
            d.density = c.density;
            d.RecVal1 = 0.5f;
            d.RecVal2 = 0.3f;
            d.UserValArr[6] = 0.4f;
        }));
        auto v = open_viewer(std::move(recs));
        TIniHandler::getInstance().density(1000.0);
        const T_UNIT mws("mWs", 100000.0 / (9.80665 * 998.2), 3);
        T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::SelPressure, mws);
        T_PHYSICAL_UNITS::getInstance().set_unit(TUnitSlot::ViewerPressure, mws);
        v->recalc_tables(); // as a change of units does
        QCoreApplication::sendPostedEvents();
        QWidget* page = table_page(*v, 0);
        ASSERT_NE(page, nullptr);
        const QString text = page->findChild<QTextEdit*>("info_edit")->toPlainText();
        const char* labels[] = {"Value 1\t0.5000 bar  = \t", "Value 2\t0.3000 bar  = \t", "Value 3\t0.4000 bar  = \t"};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(text.contains(testenv::userNumbers(QLatin1String(labels[i]) + c.shown[std::size_t(i)])))
                << c.shown[std::size_t(i)]
                                                                                         << "\n" << text.toStdString();
    }
}

} // namespace level_ownership
