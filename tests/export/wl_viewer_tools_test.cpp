// The viewer's water-level tools: the calculation list and grid, the schema
// windows and their channel panel.

#include "export_fixture.h"
#include "habits.h"
#include "key_edits.h"

#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "core/physical_units.h"
#include "data/measurement_list.h"
#include "data/wl_calculation.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "export/ask_wl_calculation_form.h"
#include "export/wl_calc_grid.h"
#include "export/wl_schema.h"
#include "platform/messages.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <array>
#include <cmath>

namespace {

// The tools under test are singletons that outlive a test, so the fixture empties them on both
// sides of each test and swaps the viewer's hooks for recorders. Tests then act through list, grid
// or window and read back the calculation list, the widgets and `charts`.
class WlViewerTools : public exporttest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        resetAll();
        // Starting from default hooks drops whatever an earlier test installed; just the two
        // assigned below are then set.
        wl_viewer_hooks() = {};
        // Each chart rebuild is logged by its argument: -1 in the tests where no recording is
        // highlighted, otherwise the index of the highlighted one. The lambda captures the
        // fixture, so TearDown has to drop it before the fixture dies.
        wl_viewer_hooks().generate_graf = [this](int h) { charts << h; };
        wl_viewer_hooks().index_of = [](const T_MesuredData& r) {
            return T_Mesured_Data_List::getInstance().get_index_by_MeasuredData(r);
        };
        grid = std::make_unique<QTableWidget>();
        // The singleton gets a raw pointer while the fixture keeps ownership, so the table has to
        // outlive every grid call a test makes.
        T_WL_Calc_Grid::getInstance().set_grid(grid.get());
    }
    void TearDown() override
    {
        // Hooks go first, so nothing the reset below does can still write into `charts`; the table
        // is freed after the reset, while the base class is torn down last.
        wl_viewer_hooks() = {};
        resetAll();
        grid.reset();
        WindowTest::TearDown();
    }
    static void resetAll() { exporttest::reset_level_tools(); }
    // A recording logging `channels` (bit n = channel n) over one day from `start`,
    // channel 1 reading `p1` at its three marks.
    T_MesuredData& add(const QString& rec_no, std::uint16_t channels, double start = 40000,
                       const std::array<double, 3>& p1 = {1.0, 1.0, 1.0})
    {
        auto r = std::make_unique<T_MesuredData>();
        r->record_number = rec_no;
        r->file_name = rec_no + QStringLiteral(".wz5");
        // Times count in days: the default recording runs from 40000 to 40001, so one starting at
        // 40000.2 overlaps it and one starting at 50000 does not.
        r->start_time = start;
        r->device_info.ActiveChannels = channels;
        r->device_info.AvailableChannels = channels;
        r->device_info.ConfigWaterLevel = true;
        r->device_info.density = 998.2f;
        r->device_info.length_B = 12.5f;
        r->device_info.length_A = 101.25f;
        r->device_info.offset = 0.5f;
        // Copies the device values into the user_ fields, so it has to follow the assignments
        // above. A test that changes device values afterwards calls it again, or the user values
        // would still be the old ones.
        r->device_info.user_values_from_device(); // as the file reader leaves it
        for (int k = 0; k < 3; ++k) {
            // The marks fall at start, start + 0.5 and start + 1.0. Only channel 1 gets readings,
            // even when `channels` names others.
            auto m = std::make_unique<T_TimeMark>(start + k * 0.5);
            m->add_ch_and_val({1, p1[std::size_t(k)]});
            r->add_time_mark(std::move(m));
        }
        // The list takes ownership; the reference returned is good until the recording is removed
        // or the list is reset. Recordings are numbered in the order they are added, which is the
        // index the tests pass on.
        return *T_Mesured_Data_List::getInstance().add_measured_data(std::move(r));
    }
    T_WL_Calculation_list& list() { return T_WL_Calculation_list::getInstance(); }
    // A missing item reads as an empty string, so an expected "" matches both an empty item and no
    // item at all.
    QString cell(int row, int col) const { return grid->item(row, col) ? grid->item(row, col)->text() : QString(); }

    std::unique_ptr<QTableWidget> grid;
    // Arguments of the generate_graf calls in order; tests clear it just before the step they want
    // to observe.
    QList<int> charts;
};

// 1 in one habit, 1000 in the other: the reader refuses it.
QString two_readings()
{
    // Chosen at each call from the separator then in force, using the other mark: under a decimal
    // comma the text is "1.000", under a decimal point "1,000".
    return FormatSettings().DecimalSeparator == QLatin1Char(',') ? QStringLiteral("1.000") : QStringLiteral("1,000");
}

// Masks for `add`, where bit n stands for channel n: P1 is 2, P2 is 4, and P12 is bit 0, so the
// difference channel has number 0.
constexpr std::uint16_t P1 = 1u << 1, P2 = 1u << 2, P12 = 1u << 0;

TEST_F(WlViewerTools, FirstCalculationStaysAndRemovingAForeignRecordingRemovesItsCalculations)
{
    // Four adds give three calculations, since the list keeps one per master. Removing baro then
    // drops the well's (foreign) and baro's own (master), which leaves 3 - 2 = 1, that of `other`.
    T_MesuredData& well = add("well", P1);
    T_MesuredData& baro = add("baro", P1);
    T_MesuredData& other = add("other", P1 | P2);
    list().add_calculation(&well, 1, &baro, 1);
    list().add_calculation(&well, 2, nullptr, -1); // a second add for the same master changes nothing
    list().add_calculation(&other, 1, &other, 2);
    list().add_calculation(&baro, 1, nullptr, -1);
    // Asserted rather than expected, because the lines below index the list and would read past
    // its end if an add had failed.
    ASSERT_EQ(list().count(), 3);
    // Still the foreign recording of the first add: the second one, with a null foreign and
    // channel 2, has not overwritten it.
    EXPECT_EQ(list().at(0)._foreign_data, &baro);
    EXPECT_EQ(list().at(0)._master_channel, 1);
    EXPECT_TRUE(list().at(0)._execute);

    // baro is its own master and the well's foreign recording: both calculations go.
    T_Data_Handler::getInstance().maintain_wlc_list(&baro);
    // The grid is redrawn from the list on request, so the display call is needed before its rows
    // can be compared.
    T_WL_Calc_Grid::getInstance().display_calc_list();
    ASSERT_EQ(list().count(), 1);
    EXPECT_EQ(list().at(0)._master_data, &other);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(cell(0, 2), "other");
}

TEST_F(WlViewerTools, GridRowsShowEachKindOfCalculationAndColumnSixSwitchesOnlyWithBothRecordings)
{
    T_WL_Calc_Grid& g = T_WL_Calc_Grid::getInstance();
    // An empty list still sets up the seven headed columns, just without rows or buttons.
    g.display_calc_list();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(6)->text(), "Execute Calculation");
    EXPECT_TRUE(grid->findChildren<QToolButton*>().isEmpty());

    T_MesuredData& a = add("A1", P1);
    T_MesuredData& b = add("B1", P1 | P2);
    T_MesuredData& c = add("C1", P1);
    list().add_calculation(&a, 1, nullptr, -1); // answered "No"
    list().add_calculation(&b, 1, &b, 2);       // its own channels
    list().add_calculation(&c, 1, &a, -1);      // another recording without a channel
    g.display_calc_list();
    // The columns are row number, an empty text, master, its channel, foreign recording, its
    // channel and the execute flag. A missing foreign recording shows as NIL, a missing channel as
    // the raw -1, and a recording using its own channels gets a sentence instead of its name.
    const QStringList expected[] = {
        {"0", "", "A1", "P1", "NIL", "-1", "NO"},
        {"1", "", "B1", "P1", "No Channel Data from other Device required", "P2", "YES"},
        {"2", "", "C1", "P1", "A1", "-1", "YES"},
    };
    ASSERT_EQ(grid->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 7; ++col)
            EXPECT_EQ(cell(r, col), expected[r][col]) << r << "," << col;
    EXPECT_EQ(grid->findChildren<QToolButton*>().size(), 3);

    // MouseDown takes row, then column. Row 0 has no foreign recording, so the switch has nothing
    // to turn on.
    g.MouseDown(0, 6); // no foreign recording: stays off, still rebuilds the chart
    EXPECT_FALSE(list().at(0)._execute);
    EXPECT_EQ(cell(0, 6), "NO");
    // Row 1 is its own foreign recording, which counts as having both, so the flag flips from YES
    // to NO.
    g.MouseDown(1, 6);
    EXPECT_FALSE(list().at(1)._execute);
    EXPECT_EQ(cell(1, 6), "NO");
    g.MouseDown(1, 5); // another column: nothing at all
    // Row 7 does not exist among the three rows; the click is ignored.
    g.MouseDown(7, 6);
    // The two entries come from the clicks on rows 0 and 1; the other column and the row out of
    // range added none.
    EXPECT_EQ(charts, (QList<int>{-1, -1}));

    // A second display replaces the buttons rather than piling them up (the old ones go later,
    // since one of them may be the button whose click led here).
    g.display_calc_list();
    // Deferred deletes normally wait for the event loop, which does not run here. Without sending
    // them by hand the old three buttons would still be counted beside the new three.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid->findChildren<QToolButton*>().size(), 3);
}

TEST_F(WlViewerTools, SchemaWindowTakesDeviceValuesAppliesDensityAndOpensOncePerRecording)
{
    T_MesuredData& a = add("A1", P1 | P2);
    T_MesuredData& b = add("B1", P1);
    // Set after `add` has copied the device's 998.2, so the two densities differ and the test can
    // tell a kept value from one reloaded on opening.
    a.device_info.user_density = 1010; // applied in an earlier window: opening shows it and keeps it
    list().add_calculation(&a, 1, &a, 2);
    T_WLGenerator& gen = T_WLGenerator::getInstance();
    // The first argument is the recording's index in the measurement list; nullptr means that no
    // calculation is handed over, as the grid would do.
    gen.add_WL_Form(0, nullptr);
    Tany_WL_form* f = gen.form_of(a);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(a.has_WL_schema);
    EXPECT_EQ(f->windowTitle(), "WL A1 A1.wz5");
    EXPECT_FLOAT_EQ(a.device_info.user_density, 1010.0f);
    // The device's 12.5 and 101.25 show that opening leaves the user lengths at the values copied
    // in `add`.
    EXPECT_FLOAT_EQ(a.device_info.user_length_B, 12.5f);
    EXPECT_FLOAT_EQ(a.device_info.user_length_A, 101.25f);
    auto* density = f->findChild<QLineEdit*>("density_ed");
    ASSERT_NE(density, nullptr);
    // The field shows the applied density while the label beside it shows the device's, both to
    // three decimals.
    EXPECT_EQ(density->text(), "1010.000");
    EXPECT_EQ(f->findChild<QLabel*>("original_density")->text(), "998.200");
    for (const char* apply : {"apply_B_btn", "apply_A_btn", "apply_offset_btn", "apply_density_btn"})
        EXPECT_EQ(f->findChild<QPushButton*>(apply)->text(), "Apply") << apply;
    EXPECT_EQ(f->findChild<QPushButton*>("close_now_btn")->text().remove('&'), "Close");

    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    press._namen("mWs");
    // Remembered because this unit object is shared by the viewer: a window that wrote its own
    // water's factor into it would change the readings of other recordings too.
    const double shared = press._factor();
    testenv::retype(density, "1000");
    QTest::mouseClick(f->findChild<QPushButton*>("apply_density_btn"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(a.device_info.user_density, 1000.0f);
    // For 1000 kg/m3 one bar is 100000 / (9.80665 x 1000) = 10.19716 metres of water. The window
    // works this out for itself instead of taking the shared factor.
    EXPECT_NEAR(f->pressure_factor(), 10.19716, 5e-6) << "mWs of this recording's water";
    EXPECT_EQ(press._factor(), shared) << "the unit every recording shares keeps its factor";
    EXPECT_EQ(charts.last(), -1);

    // The density is a divisor in the mWs factor, so zero cannot be used; it is replaced by 998.2
    // in both the field and the recording.
    testenv::retype(density, "0"); // no water column: the usual density instead
    QTest::mouseClick(f->findChild<QPushButton*>("apply_density_btn"), Qt::LeftButton);
    EXPECT_EQ(density->text(), "998.200");
    EXPECT_FLOAT_EQ(a.device_info.user_density, 998.2f);

    // A second open raises the same window, found by its recording; another recording gets its own.
    gen.add_WL_Form(0, nullptr);
    EXPECT_EQ(gen.form_of(a), f);
    // The window has no parent even after the second open, so it stands as a top-level window of
    // its own.
    EXPECT_EQ(f->parentWidget(), nullptr);
    gen.add_WL_Form(1, nullptr);
    ASSERT_NE(gen.form_of(b), nullptr);
    EXPECT_NE(gen.form_of(b), f);

    // Removal goes by recording index and leaves the other recording's window open, which
    // close_all_WL_schemas then takes along, clearing its has_WL_schema flag.
    gen.remove_WL_Form(0);
    EXPECT_EQ(gen.form_of(a), nullptr);
    gen.close_all_WL_schemas();
    EXPECT_EQ(gen.form_of(b), nullptr);
    EXPECT_FALSE(b.has_WL_schema);
}

TEST_F(WlViewerTools, ReopeningKeepsTheAppliedValuesAndUseOriginalBringsTheDevicesBack)
{
    T_MesuredData& a = add("A1", P1 | P2); // density 998.2
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    press._namen("mWs");
    T_WLGenerator& gen = T_WLGenerator::getInstance();
    gen.add_WL_Form(0, nullptr);
    Tany_WL_form* f = gen.form_of(a);
    ASSERT_NE(f, nullptr);
    auto* density = f->findChild<QLineEdit*>("density_ed");
    testenv::retype(density, "1100");
    // Taken after the unit was named mWs and before the density is applied, so any later change to
    // the shared factor would show.
    const double shared = press._factor();
    QTest::mouseClick(f->findChild<QPushButton*>("apply_density_btn"), Qt::LeftButton);
    EXPECT_NEAR(f->pressure_factor(), 9.270147, 5e-7); // 100000 / (9.80665 x 1100)
    QTest::mouseClick(f->findChild<QPushButton*>("close_now_btn"), Qt::LeftButton);
    // Lets a pending deferred delete of the closed window run, so the next open really builds a
    // new window rather than finding the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(gen.form_of(a), nullptr);
    EXPECT_FLOAT_EQ(a.device_info.user_density, 1100.0f); // closing keeps what was applied

    gen.add_WL_Form(0, nullptr);
    // The earlier pointer belongs to the closed window, so the window and its fields have to be
    // looked up again.
    f = gen.form_of(a);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(a.device_info.user_density, 1100.0f) << "a look changes no level";
    EXPECT_NEAR(f->pressure_factor(), 9.270147, 5e-7);
    EXPECT_EQ(f->findChild<QLineEdit*>("density_ed")->text(), "1100.000");

    // Cleared after reopening, so that the first entry below comes from the button and not from
    // the open.
    charts.clear();
    QTest::mouseClick(f->findChild<QPushButton*>("use_original_btn"), Qt::LeftButton);
    EXPECT_FLOAT_EQ(a.device_info.user_density, 998.2f);
    EXPECT_NEAR(f->pressure_factor(), 10.215550, 5e-7); // 100000 / (9.80665 x 998.2)
    EXPECT_EQ(press._factor(), shared);
    // value(0) would give 0 on an empty list, so -1 also proves that a rebuild took place.
    EXPECT_EQ(charts.value(0), -1) << "the chart follows the device's density again";
    EXPECT_EQ(f->findChild<QLineEdit*>("density_ed")->text(), "998.200");
}

TEST_F(WlViewerTools, LengthsFollowTheViewerUnitAndAnEmptyFieldRestoresTheDeviceValue)
{
    T_MesuredData& a = add("A1", P1 | P2);
    T_WLGenerator::getInstance().add_WL_Form(0, nullptr);
    Tany_WL_form* f = T_WLGenerator::getInstance().form_of(a);
    ASSERT_NE(f, nullptr);
    T_UNIT& len = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    // Factors multiply the stored metres: 12.5 x 3.28084 = 41.0105, shown with two decimals as
    // 41.01.
    len._factor(3.28084);
    len._decimal(2);
    // The message is queued, not handled at once; the fields are refreshed when sendPostedEvents
    // delivers it, so the two calls belong together.
    platform::postMessage(f, platform::WM_UPDATE_MSG, 0, 0);
    QCoreApplication::sendPostedEvents(f);
    auto* b = f->findChild<QLineEdit*>("length_B_ed");
    EXPECT_EQ(b->text(), "41.01");
    EXPECT_EQ(f->findChild<QLabel*>("original_length_B")->text(), "41.01");
    EXPECT_FLOAT_EQ(a.device_info.user_length_B, 12.5f); // showing converts, it stores nothing
    // 12.5 x 3.280839895 = 41.0104986875. Eight significant digits give 41.010499, and the eight
    // decimals asked for are filled up with zeros.
    len._factor(3.280839895); // lengths are shown to 8 significant digits
    len._decimal(8);
    platform::postMessage(f, platform::WM_UPDATE_MSG, 0, 0);
    QCoreApplication::sendPostedEvents(f);
    EXPECT_EQ(b->text(), "41.01049900");
    // Back to the short factor, so that the typed numbers below convert to round metres.
    len._factor(3.28084);
    len._decimal(2);
    platform::postMessage(f, platform::WM_UPDATE_MSG, 0, 0);
    QCoreApplication::sendPostedEvents(f);

    b->clear();
    // Key by key: the x is dropped, the minus is let in although it stands mid-number, and the
    // second point is dropped, leaving "32.8-084". The filter limits characters, it does not make
    // the text a valid number.
    QTest::keyClicks(b, "3x2.8-08.4"); // signed decimals only: one separator, one minus
    EXPECT_EQ(b->text(), "32.8-084");
    // Typed values are divided by the factor before they are stored: 32.8084 / 3.28084 = 10 m, and
    // 16.4042 / 3.28084 = 5 m below.
    testenv::retype(b, "32.8084");
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_NEAR(a.device_info.user_length_B, 10.0, 1e-5);
    testenv::retype(b, "16,4042"); // a decimal comma is read too
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_NEAR(a.device_info.user_length_B, 5.0, 1e-5);
    // An empty field means the device's own value, not zero.
    testenv::retype(b, "");
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_FLOAT_EQ(a.device_info.user_length_B, 12.5f);

    // Stands in for the real prompts and keeps every request, so a refusal can be counted without
    // a window waiting for an answer.
    auto script = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(script);
    // The previous Enter restored 12.5, so the value checked below would differ had the ambiguous
    // text been read as 1 or as 1000.
    testenv::retype(b, two_readings()); // refused, nothing changes
    QTest::keyClick(b, Qt::Key_Return);
    platform::setPromptService(nullptr);
    EXPECT_EQ(script->requests.size(), 1);
    EXPECT_FLOAT_EQ(a.device_info.user_length_B, 12.5f);
}

TEST_F(WlViewerTools, DevicesToolShowsTheCalculationAndOnlyTheUsersChoicesStoreIt)
{
    struct Case {
        const char* name;
        std::uint16_t master_channels;
        bool other_overlaps;
        // Any value above 0 selects the node of O's second channel; 0 selects the recording node
        // itself.
        int choose; // -1 none, 0 the other recording's node, 2 its channel-2 node; the box is ticked first
        bool clear_after; // the box cleared again after the choice
        bool ticked, tree_enabled;
        int master_ch, foreign_ch;
        bool foreign_is_master, execute;
        int chart; // highlighted recording of the first rebuild, -99 when none
    };
    // Each case starts from the same calculation, M's channel 1 against its own channel 2. The
    // expected columns therefore show directly what a choice changed: a case with
    // foreign_is_master true, channels 1 and 2 and chart -99 stored nothing.
    const Case cases[] = {
        {"P1-P2, P1, P2: shown as it stands", P12 | P1 | P2, true, -1, false, false, false, 1, 2, true, true, -99},
        {"P1 and P2: own channels shown", P1 | P2, true, -1, false, false, false, 1, 2, true, true, -99},
        {"only P2: a choice changes nothing", P2, true, 2, false, true, true, 1, 2, true, true, -99},
        {"recording node: no channel, off", P1 | P2, true, 0, false, true, true, 1, -1, false, false, 1},
        {"channel-2 node: on, highlighted", P1 | P2, true, 2, false, true, true, 1, 2, false, true, 1},
        {"box cleared: the difference channel back", P12 | P1 | P2, true, 2, true, false, false, 0, 0, true, true, 1},
        {"no other recording: root alone", P1 | P2, false, -1, false, false, false, 1, 2, true, true, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not once per case, so the lists and windows of the previous
        // case are emptied here.
        resetAll();
        charts.clear();
        T_MesuredData& m = add("M", c.master_channels);
        // O starts within M's day or some 10000 days later; only an overlapping recording is
        // offered in the tree, which the child count below checks.
        add("O", P1 | P2, c.other_overlaps ? 40000.2 : 50000);
        list().add_calculation(&m, 1, &m, 2);
        T_WLGenerator::getInstance().add_WL_Form(0, nullptr);
        Tany_WL_form* f = T_WLGenerator::getInstance().form_of(m);
        ASSERT_NE(f, nullptr);
        charts.clear(); // opening applies the device's values and rebuilds the chart
        T_WLDevicesTool& tool = f->devices_tool();
        QTreeWidget* tree = tool.tree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_EQ(root->childCount(), c.other_overlaps ? 1 : 0);
        if (c.choose >= 0) {
            // The box starts unticked in the cases that make a choice, so one click ticks it and
            // enables the tree.
            tool.check()->click();
            QTreeWidgetItem* rec = root->child(0);
            tool.tree_choice(c.choose == 0 ? rec : rec->child(1)); // O logs P1, P2
        }
        // Unticking gives up the other device. M logs channel 0 in this case, so the calculation
        // falls back to that channel on both sides.
        if (c.clear_after)
            tool.check()->click();
        EXPECT_EQ(tool.check()->isChecked(), c.ticked);
        EXPECT_EQ(tree->isEnabled(), c.tree_enabled);
        // Read after the last user action, since clearing the box rewrites the same calculation a
        // second time.
        const T_WL_Calculation& calc = list().at(0);
        EXPECT_EQ(calc._master_channel, c.master_ch);
        EXPECT_EQ(calc._foreign_channel, c.foreign_ch);
        EXPECT_EQ(calc._foreign_data == &m, c.foreign_is_master);
        EXPECT_EQ(calc._execute, c.execute);
        // Looks at the first rebuild. In the case with the box cleared that is still the choice of
        // O, index 1, not the rebuild the clearing may cause.
        EXPECT_EQ(charts.value(0, -99), c.chart);
    }
}

TEST_F(WlViewerTools, KeyUpInTheDevicesTreeChoosesLikeAClick)
{
    T_MesuredData& m = add("M", P1 | P2);
    T_MesuredData& o = add("O", P1 | P2, 40000.2);
    list().add_calculation(&m, 1, &m, 2);
    T_WLGenerator::getInstance().add_WL_Form(0, nullptr);
    T_WLDevicesTool& tool = T_WLGenerator::getInstance().form_of(m)->devices_tool();
    // The click is aimed at the tick mark near the left edge. A click in the middle of a wide
    // check box can land beyond its text, where Qt does not count it as a hit.
    QTest::mouseClick(tool.check(), Qt::LeftButton, {}, QPoint(5, tool.check()->height() / 2)); // another device
    QTreeWidget* tree = tool.tree();
    QTreeWidgetItem* rec = tree->topLevelItem(0)->child(0);
    // Must be open, since Key_Down moves to the next visible item; with the node closed the
    // channel could not be reached.
    rec->setExpanded(true);
    tree->setCurrentItem(rec);
    // Cleared after the current item is set, so whatever that does is not counted with the key
    // press.
    charts.clear();
    QTest::keyClick(tree, Qt::Key_Down); // to the recording's first channel, P1
    const T_WL_Calculation& calc = list().at(0);
    EXPECT_EQ(calc._foreign_data, &o);
    EXPECT_EQ(calc._foreign_channel, 1);
    EXPECT_TRUE(calc._execute);
    // One key press gives exactly one rebuild, highlighting O at index 1.
    EXPECT_EQ(charts, QList<int>{1});
}

// A weir logging P1 only, beside a barometer: its own schema window offers
// the barometer's air pressure, and a click there makes its calculation.
TEST_F(WlViewerTools, AnOverflowLoggerWithP1OnlyTakesItsAirPressureInItsSchemaWindow)
{
    T_MesuredData& weir = add("W", P1, 40000, {1.10, 1.15, 1.08});
    // Conversion 3 is what brings up the overflow group. It is set after `add` had already copied
    // the device values, hence the second copy on the next line.
    weir.device_info.conversion_index = 3;
    weir.device_info.user_values_from_device();
    T_MesuredData& baro = add("B", P1, 40000, {1.00, 1.01, 0.99});
    // No calculation was added beforehand, so the one found at position 0 later can only have been
    // made by the choice in the tree.
    T_WLGenerator::getInstance().add_WL_Form(0, nullptr);
    Tany_WL_form* f = T_WLGenerator::getInstance().form_of(weir);
    ASSERT_NE(f, nullptr);
    // isVisible answers false for the children of a window that has not been shown, so the checks
    // below need this call.
    f->show();
    ASSERT_TRUE(f->findChild<QWidget*>("overstort_group")->isVisible());
    T_WLDevicesTool& tool = f->devices_tool();
    ASSERT_TRUE(tool.panel()->isVisible()) << "the choice the refusal names is in sight";
    EXPECT_TRUE(tool.check()->isChecked()) << "P1 alone has its air pressure from another device";
    QTreeWidget* tree = tool.tree();
    QTreeWidgetItem* rec = tree->topLevelItem(0)->child(0);
    // Opening the node first lets Key_Down step from the recording to its first channel, the
    // barometer's P1.
    rec->setExpanded(true);
    tree->setCurrentItem(rec);
    QTest::keyClick(tree, Qt::Key_Down); // to the barometer's P1
    // Gives the position of the weir's calculation in the list, here 0; asserted because the next
    // line reads that position.
    ASSERT_EQ(list().check_if_master_inList(weir), 0);
    const T_WL_Calculation& calc = list().at(0);
    EXPECT_EQ(calc._master_channel, 1);
    EXPECT_EQ(calc._foreign_data, &baro);
    EXPECT_EQ(calc._foreign_channel, 1);
    EXPECT_TRUE(calc._execute);
    // The water's own pressure at each mark: P1 less the barometer's air pressure.
    const std::vector<T_Pressure_At> p = level_pressures(weir, 1, baro, 1);
    // Mark by mark: 1.10 - 1.00 = 0.10, 1.15 - 1.01 = 0.14 and 1.08 - 0.99 = 0.09. Both recordings
    // start at 40000, so their three marks coincide.
    const double by_hand[] = {0.10, 0.14, 0.09};
    ASSERT_EQ(p.size(), 3u);
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(p[i].pressure, by_hand[i], 1e-9) << i;
}

TEST_F(WlViewerTools, DevicesToolStaysWithItsRecordingWhenAnEarlierOneIsRemoved)
{
    add("X", P1 | P2);
    T_MesuredData& m = add("M", P1 | P2);
    T_MesuredData& o = add("O", P1 | P2, 40000.2);
    list().add_calculation(&m, 1, &m, 2);
    list().add_calculation(&o, 1, &o, 2);
    // Index 1 is M, since X was added before it; removing X later shifts M to 0 and O from 2 to 1.
    T_WLGenerator::getInstance().add_WL_Form(1, nullptr);
    T_WLDevicesTool& tool = T_WLGenerator::getInstance().form_of(m)->devices_tool();
    // Both items are fetched before the removal, to act on a tree that was built while X still
    // existed.
    QTreeWidgetItem* removed = tool.tree()->topLevelItem(0)->child(0);
    QTreeWidgetItem* rec = tool.tree()->topLevelItem(0)->child(1); // X, then O
    ASSERT_EQ(rec->text(0), "O");
    T_Mesured_Data_List::getInstance().remove_measured_data_by_Index(0);
    // The tool follows its recording, not the number it was opened with.
    EXPECT_EQ(tool._master_dev_index(), 0);
    charts.clear();
    // A tree item outlives the recording it stands for, so a choice on it must be recognised as
    // stale: the calculation stays as it was and no chart is rebuilt.
    tool.tree_choice(removed->child(1)); // X is gone: no choice
    EXPECT_EQ(list().at(0)._foreign_data, &m);
    EXPECT_TRUE(charts.isEmpty());
    // O now has the index X's removal gave it. Going by the old number 2 would miss it, and the
    // chart below is highlighted with 1.
    tool.tree_choice(rec->child(1)); // O's P2
    EXPECT_EQ(list().at(0)._foreign_data, &o);
    EXPECT_EQ(list().at(0)._foreign_channel, 2);
    // O's calculation also has O as its foreign recording, so this checks that the choice changed
    // the entry by master and not a neighbouring one.
    EXPECT_EQ(list().at(1)._foreign_data, &o) << "O's own calculation is left alone";
    EXPECT_EQ(list().at(1)._foreign_channel, 2);
    EXPECT_EQ(charts.last(), 1);
}

TEST_F(WlViewerTools, OpeningFromTheGridKeepsTheCalculation)
{
    T_MesuredData& m = add("M", P1 | P2);
    list().add_calculation(&m, 1, &m, 2);
    // The calculation itself is passed here, as the grid does. The box stays unticked because the
    // air pressure comes from the recording's own P2.
    T_WLGenerator::getInstance().add_WL_Form(0, &list().at(0));
    EXPECT_EQ(list().at(0)._foreign_channel, 2);
    EXPECT_EQ(list().at(0)._master_channel, 1);
    EXPECT_FALSE(T_WLGenerator::getInstance().form_of(m)->devices_tool().check()->isChecked());
}

// The label shows the picture of the project's img/ file.
bool shows(const QLabel* label, const char* file)
{
    // Both pictures are brought to one pixel format before comparing, since images with the same
    // look but different formats are not equal to QImage.
    const QImage expected =
        QImage(QStringLiteral(QUARLO_SOURCE_DIR "/img/") + QLatin1String(file)).convertToFormat(QImage::Format_RGB32);
    // The null check matters: a file that fails to load and a label without a picture would
    // otherwise compare as equal.
    return !expected.isNull() && label->pixmap().toImage().convertToFormat(QImage::Format_RGB32) == expected;
}

TEST_F(WlViewerTools, SchemaPictureFollowsTheAirPressureChannelAndTheConversion)
{
    // The window reads its pictures from the program folder, so they are put there before it
    // opens. WL2_E.bmp is left out on purpose for the last step.
    const QString pictures = platform::programFolder() + "/img/";
    ASSERT_TRUE(QDir().mkpath(pictures));
    // QFile::copy refuses to overwrite, so an existing file of the same name would fail the
    // assertion.
    for (const char* f : {"WL1_F.bmp", "WL1_E.bmp", "WL2_G.bmp"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUARLO_SOURCE_DIR "/img/") + f, pictures + f));
    // The digit follows the air pressure: WL1 for A1, which logs P2 itself, and WL2 for B1 with P1
    // alone. The letter follows the conversion: 1 gives F, 2 gives G, while 3 and 0 both give E.
    T_MesuredData& a = add("A1", P1 | P2);
    a.device_info.conversion_index = 1;
    T_MesuredData& b = add("B1", P1);
    b.device_info.conversion_index = 2;
    // The conversion indices were set after `add`, so they still have to be copied to the user
    // values the window shows.
    a.device_info.user_values_from_device();
    b.device_info.user_values_from_device();
    T_WLGenerator& gen = T_WLGenerator::getInstance();
    gen.add_WL_Form(0, nullptr);
    gen.add_WL_Form(1, nullptr);
    auto* schemaA = gen.form_of(a)->findChild<QLabel*>("wl_img");
    auto* schemaB = gen.form_of(b)->findChild<QLabel*>("wl_img");
    EXPECT_TRUE(shows(schemaA, "WL1_F.bmp"));
    EXPECT_TRUE(shows(schemaB, "WL2_G.bmp"));
    auto* conversion = gen.form_of(a)->findChild<QComboBox*>("conversion_combo");
    conversion->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit conversion->activated(3);
    EXPECT_TRUE(shows(schemaA, "WL1_E.bmp"));
    // WL2_E.bmp is missing: an empty picture
    conversion = gen.form_of(b)->findChild<QComboBox*>("conversion_combo");
    conversion->setCurrentIndex(0);
    emit conversion->activated(0);
    EXPECT_TRUE(schemaB->pixmap().isNull());
    // The reference level label is a child of the picture label and keeps its place even when
    // there is no picture behind it.
    EXPECT_EQ(schemaB->findChild<QLabel*>("reference_level_lbl")->pos(), QPoint(30, 31));
}

TEST_F(WlViewerTools, OverflowDeviceOpensWithItsFormFactorClassAndChoosingAClassAppliesNothing)
{
    T_MesuredData& a = add("A1", P1 | P2);
    T_Device_Info& d = a.device_info;
    d.conversion_index = 3;
    d.Overstort_Form = 4;
    // Differs from the 1.11 of class IV, so the field check below shows that opening takes the
    // device's own factor and not the class's value.
    d.length_B = 1.2345f; // the form factor
    d.length_A = 0.75f;   // the form width
    d.UserValArr[6] = 0.25f;
    d.RecVal1 = 0.1f;
    d.RecVal2 = 0.2f;
    // Has to follow all the device fields above, or the window would open with the standard values
    // from `add`.
    d.user_values_from_device();
    const QString pictures = platform::programFolder() + "/img";
    ASSERT_TRUE(QDir().mkpath(pictures));
    // Plain grey pictures suffice, as the test asks only whether one is shown. Classes 2 and 4 are
    // those visited below: 4 from the device and 2 by choice.
    for (int cls : {2, 4}) {
        QImage img(97, 105, QImage::Format_RGB888);
        img.fill(Qt::gray);
        ASSERT_TRUE(img.save(pictures + QStringLiteral("/formfactor_%1.bmp").arg(cls), "BMP"));
    }
    T_WLGenerator::getInstance().add_WL_Form(0, nullptr);
    Tany_WL_form* f = T_WLGenerator::getInstance().form_of(a);
    ASSERT_NE(f, nullptr);
    f->show();
    EXPECT_TRUE(f->findChild<QWidget*>("overstort_group")->isVisible());
    EXPECT_FALSE(f->findChild<QWidget*>("standard_WL_group")->isVisible());
    auto* classes = f->findChild<QComboBox*>("formfactor_combo");
    // The class is picked by Overstort_Form = 4, independent of the factor in the field.
    EXPECT_EQ(classes->currentText(), "IV  (1,11)");
    auto* picture = f->findChild<QLabel*>("formfactor_img");
    EXPECT_FALSE(picture->pixmap().isNull());
    auto* factor = f->findChild<QLineEdit*>("formfactor_ed");
    EXPECT_EQ(factor->text(), "1.2345");
    EXPECT_EQ(f->findChild<QLabel*>("original_form_factor")->text(), "1.2345");
    EXPECT_FALSE(f->findChild<QLineEdit*>("valu1_ed_2")->isEnabled());
    EXPECT_FALSE(f->findChild<QLineEdit*>("valu2_ed_2")->isEnabled());
    EXPECT_FLOAT_EQ(d.user_conversion_index, 3);
    EXPECT_FLOAT_EQ(d.user_calc_value, 0.25f);

    // A class puts its value into the field and shows its picture; the recording and chart stay.
    const QList<int> before = charts;
    const float user_B = d.user_length_B;
    classes->setCurrentIndex(2);
    emit classes->activated(2);
    EXPECT_EQ(factor->text(), "0.87");
    EXPECT_FALSE(picture->pixmap().isNull());
    // Entry 0 stands for no class, so both the field and the picture are emptied.
    classes->setCurrentIndex(0);
    emit classes->activated(0);
    EXPECT_EQ(factor->text(), "");
    EXPECT_TRUE(picture->pixmap().isNull());
    EXPECT_EQ(charts, before);
    EXPECT_FLOAT_EQ(d.user_length_B, user_B);

    // "use original values" brings the device's class back without touching the field.
    QTest::mouseClick(f->findChild<QPushButton*>("use_original_btn2"), Qt::LeftButton);
    EXPECT_EQ(classes->currentText(), "IV  (1,11)");
    EXPECT_FALSE(picture->pixmap().isNull());
}

TEST_F(WlViewerTools, OverflowFieldsTakeValueThreeOffsetAndDensityInTheViewerUnits)
{
    T_MesuredData& a = add("A1", P1 | P2);
    T_Device_Info& d = a.device_info;
    d.conversion_index = 3;
    d.Overstort_Form = 1;
    d.UserValArr[6] = 0.25f;
    d.RecVal1 = 0.1f;
    d.RecVal2 = 0.2f;
    d.user_values_from_device();
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    press._namen("mbar");
    // The stored pressures are multiplied by 1000 for display: 0.1 shows as 100.0, 0.2 as 200.0
    // and 0.25 as 250.0.
    press._factor(1000);
    press._decimal(1);
    T_WLGenerator::getInstance().add_WL_Form(0, nullptr);
    Tany_WL_form* f = T_WLGenerator::getInstance().form_of(a);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->findChild<QLineEdit*>("valu1_ed_2")->text(), "100.0");
    EXPECT_EQ(f->findChild<QLineEdit*>("valu2_ed_2")->text(), "200.0");
    EXPECT_EQ(f->findChild<QLabel*>("original_val3")->text(), "250.0");
    auto* value3 = f->findChild<QLineEdit*>("valu3_ed");
    EXPECT_EQ(value3->text(), "250.0");

    charts.clear();
    // 500 / 1000 = 0.5 is stored, with one chart rebuild that highlights no recording.
    testenv::retype(value3, "500");
    QTest::keyClick(value3, Qt::Key_Return);
    EXPECT_FLOAT_EQ(d.user_calc_value, 0.5f);
    EXPECT_EQ(charts, QList<int>{-1});
    // Emptied, value 3 goes back to the device's UserValArr[6], 0.25.
    testenv::retype(value3, "");
    QTest::keyClick(value3, Qt::Key_Return);
    EXPECT_FLOAT_EQ(d.user_calc_value, 0.25f);
    auto script = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(script);
    // This text is left in the field after the refusal, and it is what holds back the offset
    // further down.
    testenv::retype(value3, two_readings());
    QTest::keyClick(value3, Qt::Key_Return);
    EXPECT_EQ(script->requests.size(), 1);
    EXPECT_FLOAT_EQ(d.user_calc_value, 0.25f);

    // Offset and density of the overflow group go through the standard fields, once value 3
    // reads as a number: until then the offset's Enter refuses value 3 again and takes nothing.
    auto* offset2 = f->findChild<QLineEdit*>("offset_ed2");
    testenv::retype(offset2, "0.125");
    QTest::keyClick(offset2, Qt::Key_Return);
    // The second request comes from the offset's Enter but names value 3. Asserted because the
    // next line reads requests[1].
    ASSERT_EQ(script->requests.size(), 2);
    EXPECT_TRUE(script->requests[1].text.startsWith("Value 3: '" + two_readings())) << script->requests[1].text.toStdString();
    EXPECT_FLOAT_EQ(d.user_offset, 0.5f);
    platform::setPromptService(nullptr);
    // Mending value 3 and confirming it clears the way; the offset's text "0.125" is still in its
    // field and a plain Enter now takes it.
    testenv::retype(value3, "250");
    QTest::keyClick(value3, Qt::Key_Return);
    QTest::keyClick(offset2, Qt::Key_Return);
    EXPECT_FLOAT_EQ(d.user_offset, 0.125f);
    EXPECT_EQ(f->findChild<QLineEdit*>("offset_ed")->text(), offset2->text());
    auto* density2 = f->findChild<QLineEdit*>("density_ed2");
    // As in the standard group, zero density turns into 998.2, and both density fields show the
    // result.
    testenv::retype(density2, "0");
    QTest::keyClick(density2, Qt::Key_Return);
    EXPECT_FLOAT_EQ(d.user_density, 998.2f);
    EXPECT_EQ(density2->text(), "998.200");
    EXPECT_EQ(f->findChild<QLineEdit*>("density_ed")->text(), "998.200");
}

// In feet every field shows its value rounded (a B of 2.5432 m is "8.344 ft"): Enter or "Apply"
// in a field nobody typed in keeps the recording's exact value, on the standard and the overflow
// group alike; a value typed is taken, and a refusal names the overflow field it is about.
TEST_F(WlViewerTools, UntouchedFieldsKeepTheExactValueBehindTheirRoundedText)
{
    T_MesuredData& a = add("A1", P1 | P2);
    T_Device_Info& d = a.device_info;
    // Set before the window opens and different from the device's 12.5 and 0.5, so a field falling
    // back to the device value would show up.
    d.user_length_B = 2.5432f;
    d.user_offset = 0.1234f;
    T_UNIT& len = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    len._namen("ft");
    len._factor(3.28084);
    len._decimal(3);
    T_WLGenerator::getInstance().add_WL_Form(0, nullptr);
    Tany_WL_form* f = T_WLGenerator::getInstance().form_of(a);
    ASSERT_NE(f, nullptr);
    auto* b = f->findChild<QLineEdit*>("length_B_ed");
    // 2.5432 x 3.28084 = 8.34383, shown as 8.344. Reading that text back would give about 2.54325
    // and silently shift the stored length.
    const QString shown = "8" + QString(FormatSettings().DecimalSeparator) + "344";
    EXPECT_EQ(b->text(), shown);
    // A full copy of the values, compared further down with plain equality: even a change in the
    // last digit from a round trip through the text counts as a failure.
    const T_Device_Info before = d;
    for (const char* name : {"length_B_ed", "height_A_ed", "offset_ed", "density_ed"})
        QTest::keyClick(f->findChild<QLineEdit*>(name), Qt::Key_Return);
    for (const char* apply : {"apply_B_btn", "apply_A_btn", "apply_offset_btn", "apply_density_btn"})
        QTest::mouseClick(f->findChild<QPushButton*>(apply), Qt::LeftButton);
    // Switches to the overflow group without reopening, so its fields are tried on the same
    // untouched values.
    f->conversion_comboChange(3);
    for (const char* name : {"offset_ed2", "density_ed2", "valu3_ed"})
        QTest::keyClick(f->findChild<QLineEdit*>(name), Qt::Key_Return);
    EXPECT_EQ(d.user_length_B, before.user_length_B);
    EXPECT_EQ(d.user_length_A, before.user_length_A);
    EXPECT_EQ(d.user_offset, before.user_offset);
    EXPECT_EQ(d.user_density, before.user_density);
    EXPECT_EQ(d.user_calc_value, before.user_calc_value);

    auto script = std::make_shared<platform::ScriptedPrompts>();
    platform::setPromptService(script);
    testenv::retype(f->findChild<QLineEdit*>("offset_ed2"), two_readings());
    QTest::keyClick(f->findChild<QLineEdit*>("offset_ed2"), Qt::Key_Return);
    platform::setPromptService(nullptr);
    // Asserted because requests[0] is read next. The message has to name the offset, although the
    // overflow field works through the standard one.
    ASSERT_EQ(script->requests.size(), 1u);
    EXPECT_TRUE(script->requests[0].text.startsWith("Offset: '" + two_readings()))
        << script->requests[0].text.toStdString();
    EXPECT_EQ(d.user_offset, before.user_offset);
    // Mended (emptied: the device's offset), the refused text no longer holds back the other fields.
    testenv::retype(f->findChild<QLineEdit*>("offset_ed2"), "");
    QTest::keyClick(f->findChild<QLineEdit*>("offset_ed2"), Qt::Key_Return);
    // The same text as was shown, but typed this time. It therefore counts as an entry, and the
    // rounded 8.344 / 3.28084 is stored in place of the exact value.
    testenv::retype(b, shown);
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_FLOAT_EQ(d.user_length_B, float(8.344 / 3.28084));
}

// Text typed in one field and not confirmed stays as typed through an Enter in another field and
// through a unit change (a number in it then shown in the new unit, 6 m as 600 cm); confirmed at
// last, it is the value taken: offset 1.5 m (device 0.5), B 6 m (device 12.5), value 3 0.5 bar;
// value 3 typed in mWs stays as typed when a new density changes only the water the unit stands for.
TEST_F(WlViewerTools, TextTypedInOneFieldOutlivesAnEnterInAnotherAndAUnitChange)
{
    // References to the viewer's shared units: the cases below overwrite them, so copies are kept
    // and put back at the end.
    T_UNIT& len = T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit();
    const T_UNIT metres = len;
    T_UNIT& press = T_PHYSICAL_UNITS::getInstance()._viewer_selected_press_Unit();
    const T_UNIT bar = press;
    for (const QChar separator : testenv::bothSeparators) {
        // Puts the given decimal separator in force for this round; its `sep` is used to build
        // both the typed and the expected texts.
        const testenv::Habit habit(separator);
        const struct {
            const char* name;
            bool overflow;
            const char* typedIn;
            QString typed;
            // The action carried out in another field, or on the unit, while the typed text is
            // still waiting for its Enter.
            std::function<void(Tany_WL_form&)> between;
            QString shown; // in the typed field, before its Enter
            // Names the member of the device info to watch, so one loop can check offset, length
            // and value 3 alike.
            float T_Device_Info::*field;
            float taken;
            bool inMws = false; // value 3 shown in metres of the window's water
        } cases[] = {
            {"offset, then Enter in the density", false, "offset_ed", "1" + habit.sep + "5",
             [](Tany_WL_form& f) {
                 testenv::retype(f.findChild<QLineEdit*>("density_ed"), "1000");
                 QTest::keyClick(f.findChild<QLineEdit*>("density_ed"), Qt::Key_Return);
             },
             "1" + habit.sep + "5", &T_Device_Info::user_offset, 1.5f},
            {"B, then Enter in the offset", false, "length_B_ed", "6",
             [&](Tany_WL_form& f) {
                 testenv::retype(f.findChild<QLineEdit*>("offset_ed"), "0" + habit.sep + "25");
                 QTest::keyClick(f.findChild<QLineEdit*>("offset_ed"), Qt::Key_Return);
             },
             "6", &T_Device_Info::user_length_B, 6.0f},
            {"B, then a length unit change", false, "length_B_ed", "6",
             [](Tany_WL_form& f) {
                 // The length unit becomes centimetres with one decimal, so the pending 6 m has to
                 // appear as 600.0 and still be stored as 6 m on Enter.
                 T_PHYSICAL_UNITS::getInstance()._viewer_selected_length_Unit() = T_UNIT("cm", 100.0, 1);
                 platform::postMessage(&f, platform::WM_UPDATE_MSG, 0, 0);
                 QCoreApplication::sendPostedEvents(&f);
             },
             "600" + habit.sep + "0", &T_Device_Info::user_length_B, 6.0f},
            {"value 3, then Enter in the overflow's density", true, "valu3_ed", "0" + habit.sep + "5",
             [](Tany_WL_form& f) {
                 testenv::retype(f.findChild<QLineEdit*>("density_ed2"), "1000");
                 QTest::keyClick(f.findChild<QLineEdit*>("density_ed2"), Qt::Key_Return);
             },
             "0" + habit.sep + "5", &T_Device_Info::user_calc_value, 0.5f},
            // 0.5 m of water of 1000 kg/m3: 0.5 · 1000 · 9.80665 / 100000 bar.
            {"value 3 in mWs, then Enter in the overflow's density", true, "valu3_ed", "0" + habit.sep + "5",
             [](Tany_WL_form& f) {
                 // The density changes from 998.2 to 1000 while the text waits. The text stays,
                 // and the Enter reads it with the new water: at 998.2 it would give about 0.04895
                 // bar.
                 testenv::retype(f.findChild<QLineEdit*>("density_ed2"), "1000");
                 QTest::keyClick(f.findChild<QLineEdit*>("density_ed2"), Qt::Key_Return);
             },
             "0" + habit.sep + "5", &T_Device_Info::user_calc_value, 0.04903325f, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.name, habit.sep).toStdString());
            resetAll();
            // A case before this one may have left centimetres or mWs behind, so both units are
            // set afresh before the window opens.
            len = metres;
            press = c.inMws ? T_UNIT(QStringLiteral("mWs"), 10.1972, 3) : bar;
            T_MesuredData& a = add("A1", P1 | P2);
            // Value 3 is a field of the overflow group, so those cases switch the device to
            // conversion 3 and copy the values again.
            if (c.overflow) {
                a.device_info.conversion_index = 3;
                a.device_info.UserValArr[6] = 0.25f;
                a.device_info.user_values_from_device();
            }
            T_WLGenerator::getInstance().add_WL_Form(0, nullptr);
            Tany_WL_form* f = T_WLGenerator::getInstance().form_of(a);
            ASSERT_NE(f, nullptr);
            const float before = a.device_info.*c.field;
            auto* typed = f->findChild<QLineEdit*>(QLatin1String(c.typedIn));
            // The text is typed without confirming it, which is the state the step below must
            // leave alone.
            testenv::retype(typed, c.typed); // no Enter
            c.between(*f);
            EXPECT_EQ(typed->text(), c.shown);
            // Plain equality with the value before: neither the other Enter nor the unit change
            // may store the waiting text.
            EXPECT_EQ(a.device_info.*c.field, before) << "not confirmed yet";
            QTest::keyClick(typed, Qt::Key_Return);
            EXPECT_FLOAT_EQ(a.device_info.*c.field, c.taken);
        }
    }
    // The units belong to a singleton, so without this the next tests would start with the last
    // case's settings.
    len = metres;
    press = bar;
    resetAll();
}

// Answers the one-channel question window by clicking one of its buttons once it runs.
class ClickingPrompts : public platform::PromptService {
public:
    // The names are used up in order, one button for each question window.
    explicit ClickingPrompts(QList<const char*> buttons) : m_buttons(std::move(buttons)) {}
    platform::PromptAnswer ask(QWidget* parent, const platform::PromptRequest& request) override
    {
        asked << request.title;
        // A request without a window of its own, or one more question than there are buttons, is
        // answered with cancel so the test does not hang.
        if (!request.custom || m_buttons.isEmpty())
            return {platform::mrCancel, {}};
        const char* button = m_buttons.takeFirst();
        // Queued before request.custom opens the window, because that call does not return until
        // the window closes. The zero timer fires once the dialog's own event loop runs.
        QTimer::singleShot(0, [this, button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Without a modal dialog there is nothing to click.
            if (!dialog)
                return;
            // The labels are read before the click, as the click ends the dialog.
            texts << dialog->findChild<QLabel*>("file_name")->text() + "|" +
                         dialog->findChild<QLabel*>("dev_id")->text() + "|" +
                         dialog->findChild<QLabel*>("use_ch")->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        // Blocks in the modal window until the queued click closes it, and passes its result on as
        // the answer.
        return {request.custom(parent), {}};
    }
    QStringList asked, texts;

private:
    QList<const char*> m_buttons;
};

TEST_F(WlViewerTools, OneChannelQuestionWindowDecidesWhetherTheChannelIsUsed)
{
    Task_wl_calc_form question;
    // The list holds a pointer to this local form, so it is set back to null below before the form
    // goes out of scope.
    list().set_question(&question);
    T_MesuredData& yes = add("Y1", P1);
    T_MesuredData& no = add("N1", P1);
    yes.device_info.Identity = "LOGGER";
    yes.device_info.SN = 1234;
    // Questions come in the order of the recordings: Y1 gets yes and N1 gets no.
    auto prompts = std::make_shared<ClickingPrompts>(QList<const char*>{"yes_btn", "no_btn"});
    platform::setPromptService(prompts);
    T_Data_Handler::getInstance().build_wlc_list();
    T_Data_Handler::getInstance().build_wlc_list(); // answered recordings are not asked again
    platform::setPromptService(nullptr);
    list().set_question(nullptr);

    // Two questions for two recordings, although the list was built twice.
    EXPECT_EQ(prompts->asked.size(), 2);
    ASSERT_EQ(prompts->texts.size(), 2);
    // The identity is wrapped in Unicode isolate marks, so the expected text has to carry them
    // too.
    EXPECT_EQ(prompts->texts[0], QStringLiteral("Y1.wz5|\u2068LOGGER\u2069 SN :1234|Use available pressure channel for "
                                                "water level calculation ?"));
    ASSERT_EQ(list().count(), 2);
    // Yes makes the recording its own foreign one, with channel 1 on both sides and the
    // calculation switched on.
    EXPECT_EQ(list().at(0)._foreign_data, &yes);
    EXPECT_EQ(list().at(0)._foreign_channel, 1);
    EXPECT_TRUE(list().at(0)._execute);
    // No is stored as well, with no foreign recording, channel -1 and execution off. This entry is
    // how the second build knows the recording was already answered.
    EXPECT_EQ(list().at(1)._master_data, &no);
    EXPECT_EQ(list().at(1)._foreign_data, nullptr);
    EXPECT_EQ(list().at(1)._foreign_channel, -1);
    EXPECT_FALSE(list().at(1)._execute);
}

} // namespace
