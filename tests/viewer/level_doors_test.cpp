// Every door of the viewer that computes or offers a level asks the recording
// what it holds: the levels of each kind of recording, worked by hand, in the
// chart and the water-level grid, before and after its schema window was
// opened and closed from the calculation grid and from the "W" button, and
// what the devices tool offers and stores.

#include "level_viewer_fixture.h"
#include "user_numbers.h"

#include "data/wl_calculation.h"
#include "export/wl_calc_grid.h"
#include "export/wl_schema.h"
#include "viewer/new_viewer.h"
#include "viewer/viewer_chart.h"
#include "viewer/viewer_links.h"
#include "viewer/wl_wiring.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using Readings = viewertest::LevelReadings;

// Level set-up "Height of water (E)", offset 0.5 m, 1000 kg/m3 ; the readings at their hours.
std::unique_ptr<T_MesuredData> recording(int sn, std::uint16_t active, const Readings& readings, bool setup = true)
{
    return viewertest::level_recording(sn, active, readings, setup ? [](T_Device_Info&) {}
                                                                   : std::function<void(T_Device_Info&)>());
}

// The level of a pressure in bar: p * 100000 / (1000 * 9.80665) + offset (0.5 m as set up).
double by_hand(double bar, double offset = 0.5)
{
    return bar * 100000 / (1000 * 9.80665) + offset;
}

class LevelDoorsTest : public viewertest::LevelViewerTest {
protected:
    static std::vector<double> chart_levels(Tnew_viewer_form& v) { return LevelViewerTest::chart_levels(v, 0); }
    static QStringList grid_levels(Tnew_viewer_form& v) { return LevelViewerTest::grid_levels(v, 0); }

    static void expect_levels(Tnew_viewer_form& v, const std::vector<double>& bars, const char* when,
                              double offset = 0.5)
    {
        SCOPED_TRACE(when);
        show_levels(v);
        const std::vector<double> chart = chart_levels(v);
        QStringList want;
        for (double p : bars)
            want << testenv::userNumbers(QString::number(by_hand(p, offset), 'f', 3));
        ASSERT_EQ(chart.size(), bars.size());
        for (std::size_t i = 0; i < bars.size(); ++i)
            EXPECT_NEAR(chart[i], by_hand(bars[i], offset), 1e-6) << i;
        EXPECT_EQ(grid_levels(v), want);
    }

    static Tany_WL_form* open_schema(Tnew_viewer_form& v, bool from_grid)
    {
        return LevelViewerTest::open_schema(v, 0, from_grid);
    }
};

TEST_F(LevelDoorsTest, ARecordingKeepsItsLevelsWhenItsSchemaWindowIsOpenedAndClosed)
{
    const struct {
        const char* name;
        std::uint16_t active;
        Readings readings;
        std::vector<double> bars; // the pressures the levels come from
    } cases[] = {
        {"P1-P2 logged with P1", 0x0003, {{6, {{0, 0.2}, {1, 1.2}}}, {7, {{0, 0.3}, {1, 1.3}}}}, {0.2, 0.3}},
        {"P1 and P2 without their difference",
         0x0006,
         {{6, {{1, 1.25}, {2, 1.00}}}, {7, {{1, 1.30}, {2, 1.00}}}},
         {0.25, 0.30}},
        // The mark at 06:30 holds no P2: it gives no level, none is made up from its neighbours.
        {"a mark with P1 only between",
         0x0006,
         {{6, {{1, 1.25}, {2, 1.00}}}, {6.5, {{1, 1.27}}}, {7, {{1, 1.30}, {2, 1.00}}}},
         {0.25, 0.30}},
    };
    for (const auto& c : cases)
        for (const bool grid_first : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (grid_first ? ", grid first" : ", W first"));
            std::vector<std::unique_ptr<T_MesuredData>> recs;
            recs.push_back(recording(1, c.active, c.readings));
            auto v = open_viewer(std::move(recs));
            expect_levels(*v, c.bars, "loaded");
            for (const bool from_grid : {grid_first, !grid_first}) {
                Tany_WL_form* f = open_schema(*v, from_grid);
                ASSERT_NE(f, nullptr);
                close_schema(f);
                expect_levels(*v, c.bars, from_grid ? "after the grid's schema window" : "after W's schema window");
            }
        }
}

TEST_F(LevelDoorsTest, AnOffsetTheUserAppliedOutlivesTheSchemaWindowOpenedAgain)
{
    std::vector<std::unique_ptr<T_MesuredData>> recs;
    recs.push_back(recording(1, 0x0003, {{6, {{0, 0.2}, {1, 1.2}}}, {7, {{0, 0.3}, {1, 1.3}}}}));
    auto v = open_viewer(std::move(recs));
    Tany_WL_form* f = open_schema(*v, false);
    ASSERT_NE(f, nullptr);
    auto* offset = f->findChild<QLineEdit*>("offset_ed");
    ASSERT_NE(offset, nullptr);
    offset->setFocus();
    QTest::keyClick(offset, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(offset, testenv::userNumbers("1.5"));
    QTest::mouseClick(f->findChild<QPushButton*>("apply_offset_btn"), Qt::LeftButton);
    close_schema(f);
    expect_levels(*v, {0.2, 0.3}, "the user's offset applied", 1.5);
    for (const bool from_grid : {true, false}) {
        f = open_schema(*v, from_grid);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(StrToFloat(f->findChild<QLineEdit*>("offset_ed")->text()), 1.5) << "the user column shows it";
        close_schema(f);
        expect_levels(*v, {0.2, 0.3}, from_grid ? "after the grid's schema window" : "after W's schema window", 1.5);
    }
}

TEST_F(LevelDoorsTest, TheDevicesToolOffersOnlyPressureAndItsPickGivesTheLevel)
{
    // A well logging P1 (the one-channel question unanswered: no level yet), a
    // barometer, a file of levels and a GSM logger's recording over the same hours.
    std::vector<std::unique_ptr<T_MesuredData>> recs;
    recs.push_back(recording(1, 0x0002, {{6, {{1, 1.25}}}, {7, {{1, 1.30}}}}));
    recs.push_back(recording(2, 0x0002, {{5, {{1, 1.00}}}, {6, {{1, 1.00}}}, {7, {{1, 1.00}}}, {8, {{1, 1.00}}}},
                             false));
    recs.push_back(recording(3, 0x0001, {{5, {{0, 12.5}}}, {8, {{0, 12.75}}}}));
    recs.back()->device_info.file_status = 1;
    recs.push_back(recording(4, 0x0003, {{5, {{0, 12.34567}, {1, 12.5}}}, {8, {{0, 12.3}, {1, 12.4}}}}));
    recs.back()->device_info.GSMTyp = 2;
    auto v = open_viewer(std::move(recs));
    show_levels(*v);
    EXPECT_TRUE(chart_levels(*v).empty());

    Tany_WL_form* f = open_schema(*v, false);
    ASSERT_NE(f, nullptr);
    QTreeWidget* tree = f->devices_tool().tree();
    ASSERT_TRUE(tree->isEnabled());
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QStringList offered;
    for (int i = 0; i < root->childCount(); ++i)
        offered << root->child(i)->text(0);
    EXPECT_EQ(offered, QStringList{"2_1_2023_03_14_05_00_00"}) << "only the barometer gives a pressure";
    QTreeWidgetItem* baro = root->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(baro).center());
    QTest::keyClick(tree, Qt::Key_Right); // opens the barometer's channels
    ASSERT_TRUE(baro->isExpanded());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(baro->child(0)).center());
    close_schema(f);
    expect_levels(*v, {0.25, 0.30}, "the barometer's P1 picked");

    f = open_schema(*v, true);
    ASSERT_NE(f, nullptr);
    close_schema(f);
    expect_levels(*v, {0.25, 0.30}, "after the grid's schema window");
}

} // namespace
