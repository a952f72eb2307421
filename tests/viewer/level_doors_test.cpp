// Every door of the viewer that computes or offers a level asks the recording
// what it holds: the levels of each kind of recording, worked by hand, in the
// chart and the water-level grid, before and after its schema window was
// opened and closed from the calculation grid and from the "W" button, and
// what the devices tool offers and stores.

#include "level_viewer_fixture.h"
#include "key_edits.h"
#include "user_numbers.h"

#include "data/wl_calculation.h"
#include "export/wl_calc_grid.h"
#include "export/wl_schema.h"
#include "viewer/new_viewer.h"
#include "viewer/viewer_chart.h"
#include "viewer/viewer_links.h"
#include "viewer/wl_wiring.h"

#include <QCheckBox>
#include <QComboBox>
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

// A recording set up for E with 1025 kg/m3 and an offset of 0.5 m, its W window open. A text the
// window refused stays refused whichever way the levels are taken next (another field's Enter or
// Apply, a conversion chosen): the refusal is said again by the refused field's name and the chart
// keeps the levels of the values it shows. Mended and confirmed, the text is the value the levels
// are computed with: 0.2 bar of 1012 kg/m3 with 1 m of offset is 3.0153 m.
TEST_F(LevelDoorsTest, ATextTheSchemaWindowRefusedIsRefusedAgainByEveryOtherWayItsLevelsAreTaken)
{
    const std::vector<double> bars = {0.2, 0.3, 0.25};
    const auto level = [](double bar, double density, double offset) {
        return bar * 100000 / (density * 9.80665) + offset;
    };
    const QString refused = testenv::userNumbers("1,012"); // two readings: 1.012 and 1012
    const struct {
        const char* refusedIn;
        const char* caption;
        const char* takenIn; // the other field, its text typed
        QString typed;
        const char* way; // "Return", its Apply button, or "conversion" (F chosen with a key)
        const char* mended;
        double density, offset; // the values once both are confirmed (the conversion: the mended one)
    } cases[] = {
        {"density_ed", "Density", "offset_ed", "1", "Return", "1012", 1012, 1},
        {"density_ed", "Density", "offset_ed", "1", "apply_offset_btn", "1012", 1012, 1},
        {"offset_ed", "Offset", "density_ed", "1012", "Return", "1", 1012, 1},
        {"offset_ed", "Offset", "density_ed", "1012", "apply_density_btn", "1", 1012, 1},
        {"density_ed", "Density", "offset_ed", "1", "conversion", "1012", 1012, 0.5},
        {"length_B_ed", "Installation Length (B)", "offset_ed", "1", "Return", "0", 1025, 1},
        {"height_A_ed", "Height of wellhead above sea level (A)", "density_ed", "1012", "apply_density_btn", "0",
         1012, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refusedIn) + " refused, then " + c.way + " for " + c.takenIn);
        prompts->requests.clear();
        std::vector<std::unique_ptr<T_MesuredData>> recs;
        recs.push_back(viewertest::level_recording(1, 0x0003,
                                                   {{6, {{0, 0.2}, {1, 1.2}}},
                                                    {7, {{0, 0.3}, {1, 1.3}}},
                                                    {8, {{0, 0.25}, {1, 1.25}}}},
                                                   [](T_Device_Info& d) {
                                                       d.density = d.user_density = d.UserValArr[5] = 1025.0f;
                                                   }));
        auto v = open_viewer(std::move(recs));
        show_levels(*v);
        Tany_WL_form* f = open_schema(*v, false);
        ASSERT_NE(f, nullptr);
        const auto expect_chart = [&](double density, double offset, const char* when) {
            SCOPED_TRACE(when);
            const std::vector<double> chart = chart_levels(*v);
            ASSERT_EQ(chart.size(), bars.size());
            for (std::size_t i = 0; i < bars.size(); ++i)
                EXPECT_NEAR(chart[i], level(bars[i], density, offset), 1e-4) << i;
        };
        expect_chart(1025, 0.5, "opened");
        auto* bad = f->findChild<QLineEdit*>(c.refusedIn);
        auto* other = f->findChild<QLineEdit*>(c.takenIn);
        testenv::retype(bad, refused);
        QTest::keyClick(bad, Qt::Key_Return);
        ASSERT_EQ(prompts->requests.size(), 1);
        testenv::retype(other, testenv::userNumbers(c.typed));
        if (QLatin1String(c.way) == QLatin1String("Return")) {
            QTest::keyClick(other, Qt::Key_Return);
        } else if (QLatin1String(c.way) == QLatin1String("conversion")) {
            auto* conversion = f->findChild<QComboBox*>("conversion_combo");
            conversion->setFocus();
            QTest::keyClick(conversion, Qt::Key_Down);
            EXPECT_EQ(conversion->currentIndex(), 0) << "the conversion shown is the one the levels have";
        } else {
            QTest::mouseClick(f->findChild<QPushButton*>(c.way), Qt::LeftButton);
        }
        ASSERT_EQ(prompts->requests.size(), 2) << "the refusal is said again";
        EXPECT_TRUE(prompts->requests[1].text.startsWith(QLatin1String(c.caption) + ": '" + refused))
            << prompts->requests[1].text.toStdString();
        EXPECT_EQ(bad->text(), refused);
        expect_chart(1025, 0.5, "nothing computed past the refused text");

        testenv::retype(bad, QLatin1String(c.mended));
        QTest::keyClick(bad, Qt::Key_Return);
        if (QLatin1String(c.way) != QLatin1String("conversion"))
            QTest::keyClick(other, Qt::Key_Return);
        EXPECT_EQ(prompts->requests.size(), 2);
        expect_chart(c.density, c.offset, "both confirmed");
        close_schema(f);
    }
}

// The same recording (P1-P2 0.2/0.3/0.25 bar, P1 1.2/1.3/1.25 bar) beside a barometer at 1.1 bar; its
// Density refused, the air pressure of the barometer picked in the devices tool: the refusal is said
// again and the levels stay P1-P2's at 1025 kg/m3. Mended, the pick gives (P1 - 1.1 bar) at 1012 kg/m3.
TEST_F(LevelDoorsTest, AChannelPickedInTheSchemaWindowRefusesARefusedFieldAgain)
{
    std::vector<std::unique_ptr<T_MesuredData>> recs;
    recs.push_back(viewertest::level_recording(
        1, 0x0003, {{6, {{0, 0.2}, {1, 1.2}}}, {7, {{0, 0.3}, {1, 1.3}}}, {8, {{0, 0.25}, {1, 1.25}}}},
        [](T_Device_Info& d) { d.density = d.user_density = d.UserValArr[5] = 1025.0f; }));
    recs.push_back(recording(2, 0x0002, {{6, {{1, 1.1}}}, {7, {{1, 1.1}}}, {8, {{1, 1.1}}}}, false));
    auto v = open_viewer(std::move(recs));
    show_levels(*v);
    Tany_WL_form* f = open_schema(*v, false);
    ASSERT_NE(f, nullptr);
    const auto expect_chart = [&](const std::vector<double>& bars, double density, const char* when) {
        SCOPED_TRACE(when);
        const std::vector<double> chart = chart_levels(*v);
        ASSERT_EQ(chart.size(), bars.size());
        for (std::size_t i = 0; i < bars.size(); ++i)
            EXPECT_NEAR(chart[i], bars[i] * 100000 / (density * 9.80665) + 0.5, 1e-4) << i;
    };
    prompts->requests.clear();
    const QString refused = testenv::userNumbers("1,012");
    auto* density = f->findChild<QLineEdit*>("density_ed");
    testenv::retype(density, refused);
    QTest::keyClick(density, Qt::Key_Return);
    ASSERT_EQ(prompts->requests.size(), 1);

    T_WLDevicesTool& tool = f->devices_tool();
    tool.combo()->setCurrentIndex(1); // P1
    QCheckBox* other = tool.check();
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(6, other->height() / 2));
    ASSERT_TRUE(other->isChecked());
    QTreeWidget* tree = tool.tree();
    QTreeWidgetItem* baro = tree->topLevelItem(0)->child(0);
    const auto pick = [&] {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(baro).center());
        QTest::keyClick(tree, Qt::Key_Right);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(baro->child(0)).center());
    };
    pick();
    ASSERT_GE(prompts->requests.size(), 2) << "the refusal is said again";
    EXPECT_TRUE(prompts->requests.back().text.startsWith("Density: '" + refused)) << prompts->requests.back().text.toStdString();
    EXPECT_EQ(density->text(), refused);
    expect_chart({0.2, 0.3, 0.25}, 1025, "nothing computed past the refused text");

    testenv::retype(density, "1012");
    QTest::keyClick(density, Qt::Key_Return);
    const qsizetype said = prompts->requests.size();
    pick();
    EXPECT_EQ(prompts->requests.size(), said);
    expect_chart({0.1, 0.2, 0.15}, 1012, "mended, the barometer picked");
    close_schema(f);
}
