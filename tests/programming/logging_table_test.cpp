// Logging modes per logger, the logging-table page, the logarithmic
// generator with its draggable bars, and the water-level page.

#include "programming_fixture.h"
#include "user_numbers.h"
#include "habits.h"
#include "key_edits.h"

#include "programming/event_explanation.h"
#include "programming/logging_table.h"
#include "programming/visual_logging_table.h"
#include "programming/write_config_confirm.h"

#include "core/FormatSettings.h"
#include "core/OrveltTimeFrame.h"
#include "core/YUtils.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <qcustomplot.h>

#include <cmath>

namespace {

using logging_table::Choice;

// Reduces a table to (interval in seconds, count) pairs, keeping its order and its empty segments,
// so that a generated table can be compared with a literal list by index.
std::vector<std::pair<int, int>> segmentsOf(const std::vector<T_LoggingTable_Item>& table)
{
    std::vector<std::pair<int, int>> out;
    for (const T_LoggingTable_Item& item : table)
        out.push_back({item.intervall(), item.count()});
    return out;
}

// Works one curve through by hand: a target interval of 30 s reached after 300 s gives the
// exponent ln(30) / 300 = 3.4012 / 300 = 0.011337. The nine growing segments last 99 + 45 + 28 +
// 18 + 22 + 13 + 15 + 17 + 19 = 276 s, which stays within the 300 s.
TEST(LoggingTable, GeneratorGivesTheLogarithmicSegments)
{
    EXPECT_NEAR(logging_table::calc_exponent_factor(30, 300), std::log(30.0) / 300, 1e-12);
    EXPECT_NEAR(logging_table::calc_exponent_factor(30, 300), 0.011337, 1e-6);
    const auto table = logging_table::generate(30, 300);
    ASSERT_TRUE(table);
    const std::vector<std::pair<int, int>> expected{{3, 33}, {5, 9},  {7, 4},  {9, 2},  {11, 2},
                                                    {13, 1}, {15, 1}, {17, 1}, {19, 1}};
    const auto got = segmentsOf(*table);
    ASSERT_EQ(got.size(), 15u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << i;
    // The table has 15 slots whatever the curve needs. Slots 9 to 13 stay in it with a count of 0,
    // so code that walks a table has to expect empty segments before the last one.
    for (std::size_t i = expected.size(); i < 14; ++i)
        EXPECT_EQ(got[i].second, 0) << i;
    // The last slot is reserved for the target interval itself, here 30 s with a count of 10, and
    // does not follow directly on the growing segments.
    EXPECT_EQ(got[14], (std::pair{30, 10}));
    // a flat curve or no time to grow in is refused
    for (auto [ts, tt] : {std::pair{1, 300}, {0, 300}, {30, 0}})
        EXPECT_FALSE(logging_table::generate(ts, tt)) << ts << "/" << tt;
}

// The choice depends on class and group together: within class 5, group 5 gets standard logging
// only, groups 6 and 8 are offered the table, and group 10 is left untouched. Group 5 in class 9
// is standard only as well.
TEST(LoggingTable, ChoiceByClassAndGroup)
{
    struct Case {
        int cls, group;
        Choice choice;
    };
    for (const Case c : {Case{5, 5, Choice::StandardOnly}, Case{5, 6, Choice::Offer}, Case{5, 8, Choice::Offer},
                         Case{9, 5, Choice::StandardOnly}, Case{10, 2, Choice::StandardOnly},
                         Case{5, 10, Choice::Untouched}, Case{3, 1, Choice::StandardOnly}})
        EXPECT_EQ(logging_table::logging_choice(c.cls, c.group), c.choice) << c.cls << "/" << c.group;
}

// Three active channels and the given page range make 100 records 2.857 % of the memory, so about
// 100 / 0.02857 = 3500 records fit. That is why a count of 4000 is reported as a problem while 100
// is not. A table whose counts are all 0 is a problem too.
TEST(LoggingTable, MemoryShareOfASegment)
{
    T_Device d;
    d.ActiveChannels = 0x0007;
    d.first_physical_Page = 16;
    d.last_physical_Page = 1018;
    d.text_physical_Page = 2;
    T_LoggingTable_Item item;
    item.set_intervall(20);
    item.set_count(100);
    d.add_logging_item(item);
    EXPECT_EQ(QString::number(logging_table::memory_share(d), 'f', 3), "2.857");
    EXPECT_FALSE(logging_table::table_problem(d));
    d.LoggingTable[0].set_count(4000);
    EXPECT_TRUE(logging_table::table_problem(d));
    d.LoggingTable[0].set_count(0);
    EXPECT_TRUE(logging_table::table_problem(d)); // empty
    // Both results fit a usable width of 104 - 2 * 2 = 100: a share of 50 % gives a bar of 50, and
    // a share of 250 % is capped at 100 so that the bar does not leave its cell.
    EXPECT_EQ(logging_table::memory_bar_width(50, 104, 2), 50);
    EXPECT_EQ(logging_table::memory_bar_width(250, 104, 2), 100);
}

// Drives the logging pages through their own widgets, looked up by object name, and compares what
// they show with the set-up behind them. The device() here hides the one of the base class: it
// returns the set-up the pages edit, while the logger's own record is reached as
// ProgrammingPages::device().
class LoggingModes : public ProgrammingPages {
protected:
    // These tests edit the pages' set-up (the logging table, the logging flags) as the pages' own controls do.
    T_Device& device() { return pageSetup(); }
    QTabWidget* tabs() { return find<QTabWidget>("dev_page_control"); }
    // Asks whether the tab is offered at all, not whether it is the one in front. A page that is
    // no longer in the tab widget has index -1 and counts as not shown.
    bool tabShown(const char* page) { return tabs()->isTabVisible(tabs()->indexOf(find<QWidget>(page))); }
    // A logger whose set-up holds a water-level configuration: B 2.5 m, density 1010 kg/m³.
    void connectWaterLevelLogger()
    {
        connectDevice(5, 8);
        T_Device& d = device();
        // The first value is the mark by which the page recognises a water-level configuration;
        // with 0 there it ignores the record. The mark is stored as a float because the whole
        // array holds singles.
        d.UserValArr[0] = config_record::single_of(config_record::waterLevelMark);
        d.UserValArr[1] = config_record::descriptor(1, 0);
        d.UserValArr[2] = 2.5f;
        d.UserValArr[5] = 1010.0f;
    }
    // Builds a table of the full 15 segments whatever the argument: the first ones are 60 s x 10,
    // thus 10 minutes each, and the rest stay as a new item is constructed. The old table is
    // cleared first, since add_logging_item appends.
    void fillTable(int filled)
    {
        T_Device& d = device();
        d.clear_logging_table();
        for (int k = 0; k < 15; ++k) {
            T_LoggingTable_Item item;
            if (k < filled) {
                item.set_intervall(60);
                item.set_count(10);
            }
            d.add_logging_item(item);
        }
    }
};

TEST_F(LoggingModes, DevicesGetTheirLoggingModes)
{
    // The input is class, group and the table flag in the set-up; the three results are whether
    // the choice of mode is offered, whether the table page replaces the simple page, and whether
    // a manual start is possible. Class 5 group 6 appears with both flags to show that the flag
    // alone picks the page.
    struct Case {
        int cls, group;
        bool table_flag;
        bool offered, tablePage, manual;
    };
    const Case cases[] = {{5, 5, false, false, false, false}, {5, 6, false, true, false, true},
                          {5, 6, true, true, true, true},     {5, 8, true, true, true, false},
                          {9, 5, false, false, false, false}, {10, 2, false, false, false, false}};
    for (const Case& c : cases) {
        connectDevice(c.cls, c.group);
        fillTable(c.table_flag ? 2 : 0);
        device().set_write_logging_table(c.table_flag);
        // The pages take the flag and the table over only in this call, so the set-up has to be
        // complete before it.
        pages->apply_device_logging_options();
        const auto what = QString("%1/%2").arg(c.cls).arg(c.group).toStdString();
        // isHidden() reads the widget's own state, so the answer also holds while its page is not
        // the tab in front, where isVisible() would be false.
        EXPECT_EQ(!find<QWidget>("logging_mode_group")->isHidden(), c.offered) << what;
        EXPECT_EQ(find<QRadioButton>("table_mode")->isEnabled(), c.offered) << what;
        EXPECT_EQ(tabShown("Table_logging_sheet"), c.tablePage) << what;
        EXPECT_EQ(tabShown("simple_tab"), !c.tablePage) << what;
        EXPECT_EQ(find<QRadioButton>("table_mode2")->isChecked(), c.tablePage) << what;
        EXPECT_EQ(pages->f_logging_mode_allowed, c.tablePage ? lmTable : lmStandard) << what;
        EXPECT_EQ(!find<QCheckBox>("hand_start_check_simple_logging")->isHidden(), c.manual) << what;
    }
}

// Switches from standard to table logging and back by the radio buttons alone. Choosing the table
// sets the flag, brings the table to 15 segments and takes the event page away; the button on the
// table page undoes the flag and brings the simple page back.
TEST_F(LoggingModes, ChoosingTableLoggingWritesTheTable)
{
    connectDevice(5, 6);
    device().set_write_logging_table(false);
    pages->apply_device_logging_options();
    EXPECT_TRUE(tabShown("simple_tab"));
    find<QRadioButton>("table_mode")->click();
    EXPECT_TRUE(tabShown("Table_logging_sheet"));
    EXPECT_FALSE(tabShown("event_log_tab"));
    EXPECT_TRUE(device().write_logging_table());
    ASSERT_EQ(device().LoggingTable.size(), 15u);
    fillTable(3);
    // The fixed save interval is ticked and set to 0. In table mode the configuration can still be
    // built, and the record mode comes out as 66.
    find<QCheckBox>("Fix_saveInterval_check")->setChecked(true);
    find<TOrveltTimeFrame>("fixed_intervall")->set_zeit_longword(0);
    ASSERT_TRUE(pages->build_device_configuration(false));
    EXPECT_EQ(device().RecordModus, 66);
    find<QRadioButton>("normal_mode2")->click();
    EXPECT_TRUE(tabShown("simple_tab"));
    EXPECT_FALSE(device().write_logging_table());
}

TEST_F(LoggingModes, TableThatDoesNotFitOrIsEmptyCannotBeConfirmed)
{
    connectDevice(5, 8);
    device().table_logging_supported = true;
    device().set_write_logging_table(true);
    fillTable(0);
    pages->apply_device_logging_options();
    ASSERT_EQ(pages->f_logging_mode_allowed, lmTable);
    // Cancel is queued before the write is started, so the confirmation is answered without a user
    // and nothing waits. The rows it was filled with are read from the form afterwards.
    const auto rowsOf = [this] {
        prompts->pushResult(platform::mrCancel);
        pages->writeconfiguration1Click();
        return pages->confirm_form().zeilen();
    };
    const auto problemRow = [](const std::vector<T_Zeile>& rows) {
        return std::any_of(rows.begin(), rows.end(),
                           [](const T_Zeile& z) { return z._title == "Configuration NOT correct !"; });
    };
    EXPECT_TRUE(problemRow(rowsOf()));
    EXPECT_FALSE(pages->confirm_form().ok_btn()->isEnabled());
    fillTable(15);
    device().LoggingTable[0].set_count(60000); // far more than the memory
    EXPECT_TRUE(problemRow(rowsOf()));
    EXPECT_FALSE(pages->confirm_form().ok_btn()->isEnabled());
    // the menu item follows the totals; the grid's memory column carries the share for its bar
    pages->fill_logging_table_grid();
    // The default given to value() is the opposite of what is expected, here and in the menu
    // lookups below, so a menu entry that was never set fails the test instead of passing by
    // accident.
    EXPECT_FALSE(host->menu.value("Writeconfiguration1", true));
    auto* grid = find<QTableWidget>("logging_table_Grid");
    // The share is stored under its own data role, apart from the cell's text. Above 100 the table
    // needs more than the memory holds, and the cell's text turns red.
    EXPECT_GT(grid->item(0, 4)->data(Qt::UserRole + 1).toDouble(), 100.0);
    EXPECT_EQ(grid->item(0, 4)->foreground().color(), QColor(Qt::red));
    // Two segments of 10 records fit again. The same form must drop its problem row and enable OK,
    // which shows that nothing is left over from the refused table.
    fillTable(2);
    EXPECT_FALSE(problemRow(rowsOf()));
    EXPECT_TRUE(pages->confirm_form().ok_btn()->isEnabled());
    pages->fill_logging_table_grid();
    EXPECT_TRUE(host->menu.value("Writeconfiguration1", false));
    EXPECT_TRUE(host->menu.value("TableLogging1", false));
    connectDevice(5, 5);
    pages->apply_device_logging_options();
    EXPECT_FALSE(host->menu.value("TableLogging1", true));
}

TEST_F(LoggingModes, GridSelectionFillsWithoutGapsAndEditsTheSegment)
{
    connectDevice(5, 8);
    device().table_logging_supported = true;
    fillTable(3); // row 4 holds the first empty segment
    device().set_write_logging_table(true);
    pages->apply_device_logging_options();
    auto* grid = find<QTableWidget>("logging_table_Grid");
    // Row 10 lies beyond the filled part. The selection falls back to row 3, the first empty
    // segment, because segments are filled without gaps; the title counts from 1 and so says 4.
    // Yellow marks the selected row, white a filled one and grey one that cannot be filled yet.
    pages->select_table_row(10);
    EXPECT_EQ(pages->f_selected_logging_table_row, 3);
    EXPECT_EQ(find<QGroupBox>("selected_item_group")->title(), "Selected Table Item 4");
    EXPECT_EQ(grid->item(3, 0)->background().color(), QColor(Qt::yellow));
    EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(Qt::white));
    EXPECT_EQ(grid->item(5, 0)->background().color(), QColor(0xC0, 0xC0, 0xC0));

    auto* count = find<QLineEdit>("count_edit");
    count->clear();
    // The "x" is not accepted by the edit, so the keys leave 25, and the segment follows while
    // typing without a separate confirmation.
    QTest::keyClicks(count, "2x5");
    EXPECT_EQ(device().LoggingTable[3].count(), 25);
    // A pasted count that is no whole number is refused by name, and the edit shows the count held.
    QGuiApplication::clipboard()->setText(QStringLiteral("1.000"));
    count->selectAll();
    QTest::keyClick(count, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(count->text(), "25");
    EXPECT_EQ(device().LoggingTable[3].count(), 25);
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_TRUE(prompts->requests[0].text.contains("Count")) << prompts->requests[0].text.toStdString();
    // Two minutes are 120 s, and 25 records of 120 s run 3000 s = 00:50:00. With the three
    // segments of 10 minutes before it the total is 01:20:00.
    find<QTimeEdit>("intervall_display")->setTime(QTime(0, 2, 0));
    EXPECT_EQ(device().LoggingTable[3].intervall(), 120);
    EXPECT_EQ(grid->item(3, 3)->text(), "00:50:00");
    EXPECT_EQ(find<QLabel>("total_running_time")->text(), "01:20:00");
    // The slider has its own scale: position 5 stands for an interval of 60 s, not 5 s.
    find<QSlider>("Loggingtable_item_intervall_tracker")->setValue(5);
    EXPECT_EQ(device().LoggingTable[3].intervall(), 60);

    fillTable(15);
    pages->fill_logging_table_grid();
    for (int r = 0; r < 14; ++r)
        EXPECT_NE(grid->item(r, 0)->background().color(), QColor(0xC0, 0xC0, 0xC0)) << r;
    // The last row stays grey even when its segment is filled, while rows 0 to 13 lose the grey
    // once there is no gap before them.
    EXPECT_EQ(grid->item(14, 0)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    find<QPushButton>("reset_table_btn")->click();
    EXPECT_EQ(logging_table::running_seconds(device().LoggingTable), 0);

    // The memory shares in the user's separator.
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    ScopedFormatSettings comma(fs);
    fillTable(2);
    pages->fill_logging_table_grid();
    pages->show_logging_table_totals();
    // The two texts differ in form: the cell has three decimals and no space before the percent
    // sign, the total has two decimals and a space. Both take the comma from the scoped settings.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+,\\d{3}%$")).match(grid->item(0, 4)->text()).hasMatch())
        << grid->item(0, 4)->text().toStdString();
    const QString total = find<QLabel>("required_memory_lbl")->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+,\\d{2} %$")).match(total).hasMatch()) << total.toStdString();
}

TEST_F(LoggingModes, ManualStartControlsFollowEachOther)
{
    connectDevice(5, 6);
    pages->apply_device_logging_options();
    auto* simple = find<QCheckBox>("hand_start_check_simple_logging");
    auto* table = find<QCheckBox>("hand_start_check_table_logging");
    // One click on the simple page has to tick the box on the table page, lock the start mode
    // there and show the panel for the delay. A second click takes all of it back but leaves the
    // box itself on the page.
    simple->click();
    EXPECT_TRUE(table->isChecked());
    EXPECT_FALSE(find<QComboBox>("start_meas_ComboBox2")->isEnabled());
    EXPECT_FALSE(find<QWidget>("hand_start_panel")->isHidden());
    simple->click();
    EXPECT_FALSE(table->isChecked());
    EXPECT_FALSE(simple->isHidden());
    EXPECT_TRUE(find<QComboBox>("start_meas_ComboBox2")->isEnabled());
    // A click on a disabled box does nothing in Qt, so the box is enabled by hand before it is
    // clicked.
    find<QCheckBox>("enable_delay_check_table_logging")->setEnabled(true);
    find<QCheckBox>("enable_delay_check_table_logging")->click();
    EXPECT_TRUE(find<QCheckBox>("enable_delay_check_simple_logging")->isChecked());
    find<QTimeEdit>("hand_start_delay_table_logging")->setTime(QTime(0, 1, 30));
    EXPECT_EQ(find<QTimeEdit>("hand_start_delay_simple_logging")->time(), QTime(0, 1, 30));
}

// The table page's start controls are a second view of the one start the pages write:
// whatever set it (the logger's table of contents, "now" on either page, the other page's
// pickers), both pages show the same mode, date, time and past-start warning.
TEST_F(LoggingModes, TheTablePageShowsTheStartThePagesWrite)
{
    connectDevice(5, 6);
    // The start is written into the logger's own record, not into the pages' set-up, and reaches
    // the pages only when the table of contents is taken over below. The record holds it as a GSM
    // time, hence the conversion.
    ProgrammingPages::device().RecordStartTime =
        std::uint32_t(YDateTime::DateTimeToGsmTime(EncodeDate(2027, 1, 2) + EncodeTime(3, 4, 5, 0)));
    tableOfContents();
    auto* mode2 = find<QComboBox>("start_meas_ComboBox2");
    auto* date2 = find<QDateEdit>("start_date2");
    auto* time2 = find<QTimeEdit>("start_time2");
    // Compares all four pickers with one date and time, so that each step below proves both pages
    // at once.
    const auto shown = [&](QDate d, QTime t) {
        EXPECT_EQ(find<QDateEdit>("start_date")->date(), d);
        EXPECT_EQ(find<QTimeEdit>("start_time")->time(), t);
        EXPECT_EQ(date2->date(), d);
        EXPECT_EQ(time2->time(), t);
    };
    EXPECT_EQ(mode2->currentIndex(), 1);
    EXPECT_TRUE(date2->isEnabled());
    shown(QDate(2027, 1, 2), QTime(3, 4, 5));

    // Both buttons for "now" must give the same time, 31 March 2026 at 10:15 on the clock the
    // tests run with.
    find<QPushButton>("set_strt_time_btn2")->click();
    shown(QDate(2026, 3, 31), QTime(10, 15));
    find<QPushButton>("set_strt_time_btn")->click();
    shown(QDate(2026, 3, 31), QTime(10, 15));

    // One day before that "now", so the start lies in the past and the warning has to appear on
    // the table page too. The time set next on the table page goes the other way, back to the
    // simple page.
    find<QDateEdit>("start_date")->setDate(QDate(2026, 3, 30));
    shown(QDate(2026, 3, 30), QTime(10, 15));
    EXPECT_FALSE(find<QLabel>("warn_time2")->isHidden());
    time2->setTime(QTime(11, 0));
    shown(QDate(2026, 3, 30), QTime(11, 0));

    // Index 0 needs no date or time. The pickers are disabled and the warning goes away although
    // the date in them is still in the past.
    find<QComboBox>("start_meas_ComboBox")->setCurrentIndex(0);
    EXPECT_EQ(mode2->currentIndex(), 0);
    EXPECT_FALSE(date2->isEnabled());
    EXPECT_FALSE(time2->isEnabled());
    EXPECT_TRUE(find<QLabel>("warn_time2")->isHidden());
}

// The limit is 65535 s = 18 * 3600 + 12 * 60 + 15, which the hint spells as 18h 12' 15". The limit
// itself is still allowed; one second more brings up the hint.
TEST_F(LoggingModes, DetectionIntervalAboveTheDeviceLimitShowsAHint)
{
    auto* frame = find<TOrveltTimeFrame>("event_detect_intervall");
    auto* hint = find<QLabel>("detect_hint");
    frame->set_zeit_longword(65536);
    pages->event_detect_interval_changed();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().endsWith(" : 18h 12' 15\" !"));
    frame->set_zeit_longword(65535);
    pages->event_detect_interval_changed();
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(LoggingModes, GeneratedBarsAreDraggedAndAccepted)
{
    connectDevice(5, 8);
    device().table_logging_supported = true;
    device().set_write_logging_table(true);
    pages->apply_device_logging_options();
    auto* chart = find<QCustomPlot>("table_Chart");
    // The bars are real widgets whose sizes follow from the plot, so the window is shown and given
    // a fixed size before the table is calculated.
    pages->resize(1200, 800);
    pages->show();
    find<QTabWidget>("table_page_control")->setCurrentIndex(1);
    chart->resize(700, 400);
    find<QPushButton>("calc_btn")->click();
    T_Visual_Logging_Table& vt = *pages->A_visual_table;
    // Ten bars for 15 slots: nine growing segments and the last one at the target interval. Empty
    // segments get no bar.
    ASSERT_EQ(pages->A_visual_table->bar_count(), 10);
    EXPECT_EQ(find<QTableWidget>("table_grid")->item(14, 1)->text(), "30");

    // select the bar of segment 0 (3 s x 33) and drag its right handle to twice its width
    T_Bar* bar = vt.bar(0);
    ASSERT_NE(bar, nullptr);
    // Selecting a bar creates its drag handles, and they can be fetched only after the events have
    // been processed. The click goes near the lower left corner of the bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() - 2));
    QCoreApplication::processEvents();
    ASSERT_NE(vt.marks(), nullptr);
    const int width = bar->width();
    EXPECT_EQ(vt.selected_tag, 0);
    T_Handle* right = vt.marks()->handle(2);
    const QPoint down(4, 4);
    QTest::mousePress(right, Qt::LeftButton, {}, down);
    // Mouse positions are relative to the handle, so a move by the bar's width doubles the bar.
    // Width stands for time: at an unchanged 3 s the segment goes from 33 to 66 records, from 99 s
    // to 198 s.
    QTest::mouseMove(right, down + QPoint(width, 0));
    EXPECT_EQ(bar->width(), 2 * width);
    QTest::mouseRelease(right, Qt::LeftButton, {}, down);
    QCoreApplication::processEvents(); // the drag's end, then the change it posts
    QCoreApplication::processEvents();
    EXPECT_EQ(vt.table()[0].intervall(), 3);
    EXPECT_EQ(vt.table()[0].count(), 66);
    EXPECT_EQ(find<QTableWidget>("table_grid")->item(0, 2)->text(), "66");
    EXPECT_LT(vt.bar(1)->width(), 200); // all bars narrower: the plot now covers a longer time

    // a bar dragged flat keeps an interval of at least 1 s
    bar = vt.bar(1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(1, bar->height() - 1));
    QCoreApplication::processEvents();
    T_Handle* middle = vt.marks()->handle(1);
    QTest::mousePress(middle, Qt::LeftButton, {}, down);
    QTest::mouseMove(middle, down + QPoint(0, 1000));
    QTest::mouseRelease(middle, Qt::LeftButton, {}, down);
    QCoreApplication::processEvents();
    EXPECT_GE(vt.table()[1].intervall(), 1);
    EXPECT_GE(vt.table()[1].count(), 0);

    find<QPushButton>("accept_table_btn")->click();
    ASSERT_EQ(device().LoggingTable.size(), 15u);
    EXPECT_EQ(device().LoggingTable[0].count(), 66);
    // The last segment has a count of 0 after accepting, although the generator gave it 10, so the
    // nine or more filled segments all lie among the first fourteen.
    int filled = 0;
    for (const T_LoggingTable_Item& item : device().LoggingTable)
        filled += item.count() != 0 && item.intervall() != 0;
    EXPECT_GE(filled, 9);
    EXPECT_EQ(device().LoggingTable[14].count(), 0);

    // a target the curve cannot reach is refused with a message
    find<QTimeEdit>("target_intervall")->setTime(QTime(0, 0, 1));
    find<QPushButton>("calc_btn")->click();
    // A target of 1 s makes the exponent ln(1) = 0, a flat curve. The count of exactly one message
    // also shows that the drags and the accepting raised none.
    EXPECT_EQ(prompts->requests.size(), 1);
}

// Times typed into the table page as the desktop's keyboard sends them, after a click into their
// first field: the segment's interval, the manual start's delay, the generator's targets and the
// start are what was typed, after midnight too, on whatever clock the desktop keeps.
TEST_F(LoggingModes, TimesTypedIntoTheTablePageAreTheTimesTaken)
{
    connectDevice(5, 8);
    device().table_logging_supported = true;
    fillTable(3);
    device().set_write_logging_table(true);
    pages->apply_device_logging_options();
    pages->select_table_row(2);
    find<QCheckBox>("hand_start_check_table_logging")->click();
    find<QCheckBox>("enable_delay_check_table_logging")->setEnabled(true);
    find<QCheckBox>("enable_delay_check_table_logging")->click();
    // Types the text as a whole and ends it with Return. Time and date edits both derive from
    // QDateTimeEdit, so one lookup serves all the pickers of the page.
    const auto type = [this](const char* name, const QString& text) {
        auto* picker = find<QDateTimeEdit>(name);
        testenv::typeWhole(picker, text);
        QTest::keyClick(picker, Qt::Key_Return);
    };
    type("intervall_display", QStringLiteral("01:30:00"));
    EXPECT_EQ(device().LoggingTable[std::size_t(pages->f_selected_logging_table_row)].intervall(), 5400);
    type("hand_start_delay_table_logging", QStringLiteral("00:01:30"));
    EXPECT_EQ(find<QTimeEdit>("hand_start_delay_simple_logging")->time(), QTime(0, 1, 30));
    for (const char* target : {"target_intervall", "target_time"}) {
        type(target, QStringLiteral("00:45:00"));
        EXPECT_EQ(find<QTimeEdit>(target)->time(), QTime(0, 45)) << target;
    }
    type("start_date2", testenv::writtenDate(15, 3, 2027));
    type("start_time2", QStringLiteral("00:30:15"));
    EXPECT_EQ(find<QDateEdit>("start_date")->date(), QDate(2027, 3, 15));
    EXPECT_EQ(find<QTimeEdit>("start_time")->time(), QTime(0, 30, 15));
}

TEST_F(LoggingModes, WaterLevelPageUnitsAndOverflow)
{
    connectDevice(5, 8);
    T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
    // The unit table is one shared object. The length unit found here is put back further down, so
    // that later code does not show its lengths in the units tried here.
    const T_UNIT saved = u._selected_length_Unit();
    u.set_unit(TUnitSlot::SelLength, T_UNIT("cm", 100, 1));
    T_Device& d = device();
    d.UserValArr[0] = config_record::single_of(config_record::waterLevelMark);
    d.UserValArr[1] = config_record::descriptor(1, 0);
    d.UserValArr[2] = 2.5f;
    d.UserValArr[5] = 998.2f;
    pages->show_wl_configuration();
    EXPECT_TRUE(find<QCheckBox>("wl_config_check")->isChecked());
    EXPECT_EQ(find<QLineEdit>("length_B_ed")->text(), testenv::userNumbers("250.0"));
    EXPECT_EQ(find<QLabel>("unit_length_B")->text(), "cm");
    // The edit shows 2.5 m * 100 = 250.0 in centimetres, but the page keeps its value in metres
    // whatever unit is shown.
    EXPECT_FLOAT_EQ(pages->length_b, 2.5f);

    // overflow with form factor 0.85: no unit, the decimals of the length unit
    d.UserValArr[1] = config_record::descriptor(3, 1);
    d.UserValArr[2] = 0.85f;
    pages->show_wl_configuration();
    // The form factor has no unit but borrows the decimals of the length unit: 0.85 reads 0.9 with
    // the one decimal of cm and 0.850 with the three of m.
    EXPECT_EQ(find<QLineEdit>("form_factor_ed")->text(), testenv::userNumbers("0.9"));
    u.set_unit(TUnitSlot::SelLength, T_UNIT("m", 1, 3));
    pages->show_wl_configuration();
    EXPECT_EQ(find<QLineEdit>("form_factor_ed")->text(), testenv::userNumbers("0.850"));
    EXPECT_EQ(find<QComboBox>("formfactor_combo")->currentIndex(), 1);
    u.set_unit(TUnitSlot::SelLength, saved);

    // choosing the overflow ticks event control with type 1 and the interval after an event
    find<QCheckBox>("enable_eventcontrol")->setChecked(false);
    // Index 3 is the overflow. It needs an event to record, so event control, its type on both
    // pages and the interval after an event are set along with it, and the graph button is
    // disabled.
    find<QComboBox>("conversion_combo")->setCurrentIndex(3);
    pages->conversion_comboChange();
    EXPECT_TRUE(find<QCheckBox>("enable_eventcontrol")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("enable_rec_intervall_check")->isChecked());
    EXPECT_EQ(find<QComboBox>("event_type_combo2")->currentIndex(), 1);
    EXPECT_EQ(find<QComboBox>("event_type_combo")->currentIndex(), 1);
    EXPECT_FALSE(find<QPushButton>("waterlevel_graf_btn")->isEnabled());
    EXPECT_FALSE(find<QWidget>("overstort_group")->isHidden());
    EXPECT_TRUE(find<QWidget>("standard_WL_group")->isHidden());

    // a form-factor preset in the user's separator; without the marker the page shows the configured density
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    ScopedFormatSettings comma(fs);
    find<QComboBox>("formfactor_combo")->setCurrentIndex(3);
    pages->formfactor_comboChange();
    EXPECT_EQ(find<QLineEdit>("form_factor_ed")->text(), "1,13");
    d.UserValArr[0] = 0;
    pages->show_wl_configuration();
    EXPECT_FALSE(find<QCheckBox>("wl_config_check")->isChecked());
    EXPECT_FLOAT_EQ(pages->density, float(TIniHandler::getInstance().density()));
}

TEST_F(LoggingModes, PageButtonsOpenTheirWindows)
{
    connectWaterLevelLogger();
    pages->show_wl_configuration();
    find<QLineEdit>("height_A_ed")->clear(); // an empty edit counts as 0
    find<QPushButton>("waterlevel_graf_btn")->click();
    ASSERT_TRUE(host->calls.contains("waterlevel graph"));
    EXPECT_DOUBLE_EQ(host->graph.B, 2.5);
    EXPECT_DOUBLE_EQ(host->graph.A, 0.0);
    EXPECT_EQ(find<QLineEdit>("height_A_ed")->text(), "0");
    EXPECT_DOUBLE_EQ(host->graph.density, 1010.0);
    EXPECT_EQ(host->graph.calc_index, find<QComboBox>("conversion_combo")->currentIndex());
    EXPECT_GT(host->graph.g, 9.0);

    find<QComboBox>("conversion_combo")->setCurrentIndex(3);
    pages->conversion_comboChange();
    find<QPushButton>("overstort_help_btn")->click();
    EXPECT_TRUE(host->calls.contains("overflow explanation"));

    // the event explanation gets the P1 range and the record's density; the page takes back a density typed there
    host->p1 = std::pair{0.0, 10.0};
    find<QComboBox>("event_type_combo")->setCurrentIndex(1);
    bool shown = false;
    // Takes the place of running the dialog: the explanation is created and filled by the page as
    // usual, then worked on here instead of waiting for a user.
    pages->run_explanation = [&](QDialog& form) {
        shown = true;
        auto& e = static_cast<Tevent_explanation_Form&>(form);
        EXPECT_EQ(e._Rho(), 1010.0);
        auto* rho = e.findChild<QLineEdit*>("density_ed");
        // setText() does not emit textEdited, the signal of a user's typing, so it is emitted by
        // hand for the form to take the new density.
        rho->setText("1000");
        emit rho->textEdited("1000");
        e.findChild<QLineEdit*>("treshold_ed")->setText("2");
        e.propose();
        // The hysteresis is 0.2 % of the 10 bar range as a height of water. At 1000 kg/m³ and a g
        // of 9.80665 this is 2000 / 9806.65 = 0.204 m, so a threshold of 2 m switches off at about
        // 1.796 m.
        const double delta = event_demo::hysteresis(0, 10, 1000.0, TIniHandler::getInstance().G(), 1.0);
        EXPECT_NEAR(StrToFloat(e.findChild<QLineEdit*>("trigger_off_ed")->text()), 2 - delta, 1e-3);
        return 1;
    };
    pages->explain_event_btnClick();
    EXPECT_TRUE(shown);
    EXPECT_FLOAT_EQ(pages->density, 1000.0f);
}

} // namespace

// A page value typed with two readings ("1.000" under a decimal comma) is no value, though each
// key on its way ("1", "1.", "1.0") could be read: the live graph is told which field has none
// instead of computing with the prefix, and the event explanation is not opened on it, in either habit.
TEST_F(LoggingModes, APageValueWithoutValueReachesNeitherTheGraphNorTheExplanation)
{
    connectWaterLevelLogger();
    host->p1 = std::pair{0.0, 10.0};
    find<QComboBox>("event_type_combo")->setCurrentIndex(1);
    bool shown = false;
    pages->run_explanation = [&](QDialog&) {
        shown = true;
        return 0;
    };
    for (const QChar separator : testenv::bothSeparators) {
        const testenv::Habit habit(separator);
        SCOPED_TRACE(habit.sep.toStdString());
        // Writes the stored configuration into the edits again under the current separator, so
        // each habit starts from readable values.
        pages->show_wl_configuration();
        const struct {
            const char* edit;
            QString field;
        } cases[] = {{"density_ed", "Density"}, {"offset_ed", "Offset"}, {"length_B_ed", "Installation Length (B)"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.edit);
            const QString typed = "1" + habit.other + "000";
            testenv::retype(find<QLineEdit>(c.edit), typed);
            find<QPushButton>("waterlevel_graf_btn")->click();
            EXPECT_EQ(host->graph.no_value, c.field + ": '" + typed + "' has two readings: type " + habit.shape());
            // The explanation is opened with the density, so only that field is tried against it.
            // The flag and the messages are cleared first, since an earlier round may have left
            // some.
            if (c.field == "Density") {
                shown = false;
                prompts->requests.clear();
                pages->explain_event_btnClick();
                EXPECT_FALSE(shown) << "the explanation would show the density of the prefix \"1" << habit.sep.toStdString() << "00\"";
                ASSERT_EQ(prompts->requests.size(), 1);
                EXPECT_TRUE(prompts->requests.back().text.contains(typed));
            }
            // A readable number clears the refusal at once. It also keeps this field from being
            // the one named when the next field is tried.
            testenv::retype(find<QLineEdit>(c.edit), "2" + habit.sep + "5");
            find<QPushButton>("waterlevel_graf_btn")->click();
            EXPECT_TRUE(host->graph.no_value.isEmpty());
        }
        // A density beyond its range is held back for the range, not for its shape.
        testenv::retype(find<QLineEdit>("density_ed"), "3000");
        find<QPushButton>("waterlevel_graf_btn")->click();
        EXPECT_TRUE(host->graph.no_value.startsWith("The density \"3000\" cannot be taken")) << host->graph.no_value.toStdString();
        testenv::retype(find<QLineEdit>("density_ed"), "998" + habit.sep + "2");
    }
}
