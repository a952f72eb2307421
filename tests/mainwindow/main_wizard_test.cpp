// The wizard's programming steps driven through their buttons, the copy of
// the answers into the programming pages, and simple and advanced mode.

#include "driving_prompts.h"
#include "main_fixture.h"

#include "mainwindow/main_programming.h"
#include "mainwindow/main_wizard.h"
#include "mainwindow/main_wizard_pages.h"
#include "mainwindow/wiz_dev_id_form.h"
#include "mainwindow/channel_ranges.h"
#include "core/OrveltTimeFrame.h"
#include "mainwindow/main_wizard_tools.h"
#include "core/FormatSettings.h"
#include "core/IniHandler.h"
#include "data/db_form_links.h"
#include "data/file_handler.h"
#include "data/sqlite_catalogue.h"
#include "data/wz5_fixture.h"
#include "programming/config_record.h"
#include "programming/programming_pages.h"
#include "programming/write_config_confirm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QDir>
#include <QFile>

#include <qcustomplot.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace mwtest;

// Drives the main window's wizard through its named widgets and checks the outcome on the wizard,
// on the programming pages and in the prompts that were asked for. A test calls open() to start
// the window, some after laying out files, catalogue entries or a prompt service that must exist
// by then. click() and tick() go through real buttons, so the connected code runs as it does for a
// user. After a write, confirmed() reads the rows of the confirmation form, and advanced() tells
// simple from advanced mode by the page tabs.
class MainWizardTest : public MainWindowTest {
protected:
    // The window as the user finds it once the start-up has settled.
    void open()
    {
        // An ASSERT in a helper leaves the helper, not the test: if the window never becomes idle,
        // the failure is recorded but the calling test still runs on.
        start();
        ASSERT_TRUE(waitUntil([this] { return idle(); }));
    }
    T_Main_Wizard& wizard() { return *windows->wizard; }
    TProgramming_Pages& pages() { return windows->programming->pages(); }
    template <class W = QAbstractButton> W* find(const char* name)
    {
        // The search goes by object name and by type, through the whole widget tree of the window.
        // A wrong name or type gives null, and EXPECT does not stop there, so the caller's first
        // use of the pointer follows right after the message that names the widget.
        W* c = w->findChild<W*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name)
    {
        // QAbstractButton::click() does nothing on a disabled button. Without the check a test
        // would go on with the old state and fail later at a place that says nothing about the
        // button.
        QAbstractButton* b = find(name);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    void tick(const char* name, bool on)
    {
        // click() toggles a check box, so it is sent just when the state differs. Asking for the
        // state already held sends no signal, and nothing connected to the box runs.
        QAbstractButton* b = find(name);
        if (b->isChecked() != on)
            b->click();
    }
    // A picture of the window for a person to look at, when asked for.
    void shot(const char* name)
    {
        // The variable is read before the window is touched, so an ordinary run keeps its size and
        // layout. With a folder set, the window stays at 1200 by 760 for the rest of the test, and
        // the events are processed so that the new layout is in place before the grab.
        const QString dir = qEnvironmentVariable("QUARLO_SHOT_DIR");
        if (dir.isEmpty())
            return;
        w->resize(1200, 760);
        QApplication::processEvents();
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
    // The last confirmation listed a row of this title (empty: any) and value.
    bool confirmed(const QString& title, const QString& value)
    {
        // An empty title matches a row of whatever title, but an empty value is no wildcard: it
        // matches a row whose value is empty. A heading row, for example, is asked for with its
        // title and QString().
        for (const T_Zeile& z : pages().confirm_form().zeilen())
            if ((title.isEmpty() || z._title == title) && z._value == value)
                return true;
        return false;
    }
    bool advanced() const
    {
        // Both tabs must be visible for true. A false result therefore says that at least one of
        // them is hidden, not that both are.
        for (QWidget* page : {w->read_Tab, w->write_Tab})
            if (!w->mainPageControl->isTabVisible(w->mainPageControl->indexOf(page)))
                return false;
        return true;
    }
};

// Walks one long path through the steps, where a move starts on the step the previous one ended
// on. The order of the table is part of the test: a move taken out or put in shifts the starting
// point of those after it.
TEST_F(MainWizardTest, ButtonsFollowTheStepTable)
{
    open();
    wizard().set_step(1);
    struct Move {
        const char* tick_event; // "" leaves the step-5 boxes, "e"/"w"/"ew" ticks these alone
        const char* button;
        int step;
    };
    // Step 5 decides the route. With "ew" it runs 5, 6, 7, 8, 10 and back from 10 leads to 8; with
    // "e" step 8 leads to 9 instead; with "w" step 5 jumps straight to 10, and back from there
    // leads to 4, not to 5.
    const Move moves[] = {
        {nullptr, "wiz_next_btn1", 2},     {nullptr, "wiz_next_btn2", 3},  {nullptr, "wiz_back_btn3", 2},
        {nullptr, "wiz_back_btn2", 1},     {nullptr, "wiz_next_btn1", 2},  {nullptr, "wiz_next_btn2", 3},
        {nullptr, "wiz_next_btn3", 4},     {nullptr, "wiz_back_btn4", 3},  {nullptr, "wiz_next_btn3", 4},
        {nullptr, "wiz_advanced_btn", 5},  {nullptr, "wiz_back_btn5", 4},  {nullptr, "wiz_advanced_btn", 5},
        {"ew", "wiz_next_btn5", 6},        {nullptr, "wiz_next_btn6", 7},  {nullptr, "wiz_next_btn7", 8},
        {nullptr, "wiz_next_btn8", 10},    {nullptr, "wiz_back_btn10", 8}, {nullptr, "wiz_back_btn8", 7},
        {nullptr, "wiz_back_btn7", 6},     {nullptr, "wiz_back_btn6", 5},  {"e", "wiz_next_btn5", 6},
        {nullptr, "wiz_next_btn6", 7},     {nullptr, "wiz_next_btn7", 8},  {nullptr, "wiz_next_btn8", 9},
        {nullptr, "wiz_back_btn9", 8},     {nullptr, "wiz_back_btn8", 7},  {nullptr, "wiz_back_btn7", 6},
        {nullptr, "wiz_back_btn6", 5},     {"w", "wiz_next_btn5", 10},     {nullptr, "wiz_back_btn10", 4},
    };
    int k = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "move " << k++ << " " << m.button);
        // A null pointer leaves the two boxes alone. A string sets both of them, so "e" ticks the
        // event box and also unticks the water level box. This has to happen before the click,
        // since Next on step 5 depends on the boxes.
        if (m.tick_event) {
            const QString t = QString::fromLatin1(m.tick_event);
            tick("wiz_enable_and_cfg_event_check", t.contains(QLatin1Char('e')));
            tick("wiz_enable_and_cfg_WL_check", t.contains(QLatin1Char('w')));
        }
        click(m.button);
        // Steps count from 1 and page indexes from 0, so step 5 shows page index 4. The grid needs
        // no such shift: its row number is the step, and the bold font in column 1 marks the
        // current one.
        EXPECT_EQ(wizard().pgm_step(), m.step);
        EXPECT_EQ(wizard().pgm_step_page_control->currentIndex(), m.step - 1);
        EXPECT_TRUE(wizard().pgm_grid->item(m.step, 1)->font().bold());
    }
}

// Next on step 5 follows the boxes live, going off again when the last tick is taken away. The
// choice is checked on the programming pages after Next has been clicked, with the box that was
// not ticked arriving as unchecked.
TEST_F(MainWizardTest, Step5NextOnlyWithATickAndItsChoiceReachesThePages)
{
    open();
    wizard().set_step(5);
    EXPECT_FALSE(find("wiz_next_btn5")->isEnabled());
    tick("wiz_enable_and_cfg_WL_check", true);
    EXPECT_TRUE(find("wiz_next_btn5")->isEnabled());
    tick("wiz_enable_and_cfg_WL_check", false);
    EXPECT_FALSE(find("wiz_next_btn5")->isEnabled());
    tick("wiz_enable_and_cfg_event_check", true);
    click("wiz_next_btn5");
    EXPECT_TRUE(pages().enable_eventcontrol->isChecked());
    EXPECT_FALSE(pages().wl_config_check->isChecked());
    // back from step 6 clears both boxes of step 5.
    click("wiz_back_btn6");
    EXPECT_FALSE(find("wiz_enable_and_cfg_event_check")->isChecked());
    EXPECT_FALSE(find("wiz_next_btn5")->isEnabled());
}

// The pictures are files looked up in the program folder's img directory, so each is copied there
// before the choice that shows it. QFile::copy() does not overwrite, so a file already lying at
// the target makes the ASSERT fail.
TEST_F(MainWizardTest, WaterLevelStepsShowThePicturesOfTheProgrammingPage)
{
    open();
    const QString img = cfg->programFolder + QStringLiteral("/img/");
    QDir().mkpath(img);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARLO_SOURCE_DIR "/img/formfactor_4.bmp"), img + "formfactor_4.bmp"));
    wizard().wiz_formfactor_combo->setCurrentIndex(4);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so the
    // signal is sent by hand. The conversion combo further down needs no such help: it reacts to
    // the change of index itself.
    emit wizard().wiz_formfactor_combo->activated(4);
    const QPixmap weir = wizard().wiz_form_Image->pixmap();
    ASSERT_FALSE(weir.isNull());
    // Equal cache keys mean that both labels hold the same pixmap contents, which says more than
    // two pictures of equal size would.
    EXPECT_EQ(weir.cacheKey(), pages().form_Image->pixmap().cacheKey());
    wizard().wiz_formfactor_combo->setCurrentIndex(0);
    emit wizard().wiz_formfactor_combo->activated(0);
    EXPECT_TRUE(wizard().wiz_form_Image->pixmap().isNull());

    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARLO_SOURCE_DIR "/img/wl_formula_F.bmp"), img + "wl_formula_F.bmp"));
    wizard().WIZ_conversion_combo->setCurrentIndex(1);
    ASSERT_FALSE(wizard().wiz_formula_img->pixmap().isNull());
    EXPECT_EQ(wizard().wiz_formula_img->pixmap().cacheKey(), pages().formula_img->pixmap().cacheKey());
    // The size is held against the file itself, so a picture scaled to fit the label would fail
    // here.
    EXPECT_EQ(wizard().wiz_formula_img->pixmap().size(), QImage(img + "wl_formula_F.bmp").size());

    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARLO_SOURCE_DIR "/img/WL2_G.bmp"), img + "WL2_G.bmp"));
    wizard().WIZ_conversion_combo->setCurrentIndex(2);
    ASSERT_FALSE(wizard().wiz_wl_img->pixmap().isNull());
    EXPECT_EQ(wizard().wiz_wl_img->pixmap().cacheKey(), pages().wl_img->pixmap().cacheKey());
    EXPECT_EQ(wizard().wiz_wl_img->pixmap().size(), QImage(img + "WL2_G.bmp").size());
}

// Follows the overflow conversion from step 10 through 11 and 12 to a confirmation that is
// cancelled. Just the water level box is ticked on step 5, so event logging is still off when the
// first write button is pressed, and that is what brings up step 12.
TEST_F(MainWizardTest, OverflowWithoutEventLoggingAsksItsTimingThenWritesConversion3WithTheEventBit)
{
    open();
    wizard().set_step(5);
    tick("wiz_enable_and_cfg_WL_check", true);
    click("wiz_next_btn5");
    ASSERT_EQ(wizard().pgm_step(), 10);
    EXPECT_TRUE(wizard().WIZ_wl_config_check->isChecked());
    // Choosing conversion 3 on step 10 moves the wizard on to step 11 by itself, without a Next
    // button.
    wizard().WIZ_conversion_combo->setCurrentIndex(3);
    ASSERT_EQ(wizard().pgm_step(), 11);
    // back on step 11 returns to the standard conversion.
    click("wiz_back_btn11");
    EXPECT_EQ(wizard().pgm_step(), 10);
    EXPECT_EQ(wizard().WIZ_conversion_combo->currentIndex(), 0);
    EXPECT_EQ(pages().conversion_combo->currentIndex(), 0);
    // Back has set the combo to 0, so this is a real change of index again. Setting 3 while it
    // still stood at 3 would send no signal and the wizard would stay on step 10.
    wizard().WIZ_conversion_combo->setCurrentIndex(3);
    ASSERT_EQ(wizard().pgm_step(), 11);
    wizard().wiz_form_widt_ed->setText(QStringLiteral("1,25"));
    emit wizard().wiz_form_widt_ed->textEdited(QStringLiteral("1,25")); // as typing sends it

    // Event logging was not chosen: no write yet, but step 12 with it switched on; step 12 shows the
    // recording check as given so far (on the page), its interval and track bar following it.
    wizard().wiz_enable_rec_intervall_check2->setChecked(false);
    // The wizard's own check and interval start opposite to the page's check. Step 12 can then
    // show them switched on just by taking the state from the page, not by having been left that
    // way.
    wizard().wiz_recording_intervall2->setEnabled(false);
    pages().enable_rec_intervall_check->setChecked(true);
    // This click must not reach the confirmation: the list of requests stays empty, event logging
    // gets switched on at the page, and step 12 opens to ask for the timing.
    click("wiz_write_btn11");
    EXPECT_EQ(wizard().pgm_step(), 12);
    EXPECT_TRUE(prompts->requests.isEmpty());
    EXPECT_TRUE(pages().enable_eventcontrol->isChecked());
    EXPECT_TRUE(wizard().wiz_enable_rec_intervall_check2->isChecked());
    EXPECT_TRUE(wizard().wiz_recording_intervall2->isEnabled());
    EXPECT_TRUE(wizard().wiz_recording_intervall_tracker2->isEnabled());
    EXPECT_TRUE(pages().enable_rec_intervall_check->isChecked());
    // Its own check decides from then on, for the page too.
    click("wiz_enable_rec_intervall_check2");
    EXPECT_FALSE(wizard().wiz_recording_intervall2->isEnabled());
    EXPECT_FALSE(pages().enable_rec_intervall_check->isChecked());

    // A logger read before: a record that knows none reads the logger first, before any confirmation.
    w->A_Device_Handler->device().set_SN(4711);
    // The answer has to be queued before the click, because the confirmation is asked for while
    // the click is still being handled.
    prompts->pushResult(platform::mrCancel); // the confirmation window
    click("wiz_write_btn12");
    // One request means that the confirmation was the sole prompt. Step 0 afterwards says that the
    // wizard is on no programming step any more.
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(wizard().pgm_step(), 0);
    // The confirmation listed the overflow with event logging.
    EXPECT_TRUE(confirmed(pages().overstort_group->title(), QString()));
    // the width as typed, or with the unit's decimals, in the user's format
    EXPECT_TRUE(confirmed(pages().form_width_lbl->text(), QStringLiteral("1,25")) ||
                confirmed(pages().form_width_lbl->text(), QStringLiteral("1") + FormatSettings().DecimalSeparator + QStringLiteral("250")));
    // Titles and values are taken from the pages' own widgets, not written out here, so a changed
    // caption does not break the test. Index 3 is the conversion chosen above.
    EXPECT_TRUE(confirmed(pages().conversion_GroupBox->title(), pages().conversion_combo->itemText(3)));
    // This test never picks an event type, yet the confirmation has to list type 1 along with the
    // overflow.
    EXPECT_TRUE(confirmed(pages().event_lbl->text(), pages().event_type_combo->itemText(1)));
    // A cancelled write returns to the wizard's menu, and the pages show what they held before.
    EXPECT_EQ(w->wizard_control->currentWidget(), w->wiz_menu);
    EXPECT_FALSE(pages().f_wizard_programming);
    EXPECT_FALSE(pages().wl_config_check->isChecked());
    EXPECT_FALSE(pages().enable_eventcontrol->isChecked());
}

// Both event sets of the wizard follow the event type as the pages' do, with the example pictures
// on step 7, and step 7 repeats the mean-value hint.
TEST_F(MainWizardTest, TheWizardsEventSetsFollowTheEventTypeAndRepeatTheMeanValueHint)
{
    open();
    wizard().set_step(5);
    tick("wiz_enable_and_cfg_event_check", true);
    click("wiz_next_btn5");
    click("wiz_next_btn6");
    ASSERT_EQ(wizard().pgm_step(), 7);
    struct Case {
        int type;
        bool channel, second, picA, picB;
    };
    // The flag channel stands for the trigger channel and the first value together, second for the
    // second value. Type 0 switches everything off, type 1 everything on with both pictures, and
    // types 2 to 4 leave the second value off and show picture B alone.
    const Case cases[] = {{0, false, false, false, false},
                          {1, true, true, true, true},
                          {2, true, false, false, true},
                          {3, true, false, false, true},
                          {4, true, false, false, true}};
    // A type is chosen once on either combo, and the widgets of both sets are checked after each
    // choice. This proves that the sets follow each other in both directions.
    for (const Case& c : cases)
        for (const char* chosen : {"WIZ_event_type_combo", "wiz_event_type_combo2"}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " chosen on " << chosen);
            auto* combo = find<QComboBox>(chosen);
            combo->setCurrentIndex(c.type);
            // On the second round for a type the other combo already stands on it, so
            // setCurrentIndex() changes nothing there. The signal sent by hand is what makes the
            // choice run again.
            emit combo->activated(c.type);
            for (const char* name : {"WIZ_trigger_CH_Combo", "WIZ_trigger_CH_lbl", "WIZ_valu1_ed", "WIZ_valu1_lbl",
                                     "wiz_trigger_CH_Combo2", "wiz_trigger_CH_lbl_2", "wiz_valu1_ed_2", "wiz_valu1_lbl_2"})
                EXPECT_EQ(find<QWidget>(name)->isEnabled(), c.channel) << name;
            for (const char* name : {"WIZ_valu2_ed", "WIZ_valu2_lbl", "wiz_valu2_ed_2", "wiz_valu2_lbl_2"})
                EXPECT_EQ(find<QWidget>(name)->isEnabled(), c.second) << name;
            // isHidden() asks for the picture's own state. isVisible() would also depend on
            // whether the pages around it are showing.
            EXPECT_EQ(!find<QWidget>("WIZ_pic_A")->isHidden(), c.picA);
            EXPECT_EQ(!find<QWidget>("WIZ_pic_B")->isHidden(), c.picB);
            EXPECT_EQ(find<QComboBox>("WIZ_event_type_combo")->currentIndex(), c.type);
            EXPECT_EQ(find<QComboBox>("wiz_event_type_combo2")->currentIndex(), c.type);
        }
    // The hint of a trigger channel without mean values shows here as on the page.
    auto* hint = find<QLabel>("wiz_mean_value_lbl");
    // The hint is set on the programming page and read from the wizard's label. With 0 the
    // expected text is whatever the page's label shows, so the two cannot drift apart unnoticed.
    pages().show_mean_value_hint(1);
    EXPECT_EQ(hint->text(), QStringLiteral("Meanvalue not available for selected trigger channel"));
    pages().show_mean_value_hint(0);
    EXPECT_EQ(hint->text(), pages().mean_value_lbl->text());
}

TEST_F(MainWizardTest, IntervalOnlyWriteFromStep4ClearsEventAndWaterLevel)
{
    open();
    // Event logging and water level are switched on first, so that the write from step 4 has
    // something to clear. Were they off from the start, the two checks at the end would pass
    // without proving anything.
    pages().enable_eventcontrol->setChecked(true);
    pages().wl_config_check->setChecked(true);
    wizard().set_step(2);
    click("wiz_next_btn2");
    tick("wiz_Fix_saveInterval_check", true);
    wizard().wiz_fixedintervall_tracker->setValue(5); // 1 min
    // The wizard's track bar is copied to the page as it moves, before Next is clicked.
    EXPECT_EQ(pages().fixedintervall_tracker->value(), 5);
    click("wiz_next_btn3");
    tick("wiz_mem_linear", true);
    tick("wiz_synch_clock_check", true);
    w->A_Device_Handler->device().set_SN(4711); // a logger read before
    prompts->pushResult(platform::mrCancel);
    click("wiz_write_btn4");
    // The interval is listed in two parts, the days in the row's title and the time in its value:
    // position 5 is one minute and gives "0 days" with "00:01:00".
    EXPECT_TRUE(confirmed(QStringLiteral("0 days"), QStringLiteral("00:01:00")));
    EXPECT_TRUE(confirmed(QString(), pages().mem_linear->text()));
    EXPECT_TRUE(confirmed(QString(), QStringLiteral("NOT enabled")));
    // These two rows must be missing from the list. The texts come from the entries the combos
    // stand on now, so a row naming a different entry would not be caught.
    EXPECT_FALSE(confirmed(pages().event_lbl->text(), pages().event_type_combo->currentText()));
    EXPECT_FALSE(confirmed(pages().conversion_GroupBox->title(), pages().conversion_combo->currentText()));
}

// A tile's caption does what its picture does; "Check Device Status" scans and
// brings back the device-status panel after it slid away.
TEST_F(MainWizardTest, TileCaptionsOpenTheirPagesAndTheStatusTileBringsThePanelBack)
{
    open();
    QTest::mouseClick(find<QLabel>("wiz_menu_online"), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->online_tab);
    w->wizard_control->setCurrentWidget(w->wiz_menu);
    QTest::mouseClick(find<QLabel>("wiz_menu_db"), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->db_tab);
    w->wizard_control->setCurrentWidget(w->wiz_menu);

    // Hiding the panel stands in for its having slid away. It is hidden again before the second
    // click, so the picture has to bring it back on its own and not profit from the caption's
    // click.
    w->status_moving_panel->hide();
    QTest::mouseClick(find<QLabel>("check_dev_lbl"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return idle(); }));
    EXPECT_FALSE(w->status_moving_panel->isHidden());
    w->status_moving_panel->hide();
    QTest::mouseClick(find<QLabel>("wiz_menu_checkstatus_img"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return idle(); }));
    EXPECT_FALSE(w->status_moving_panel->isHidden());
}

// From the page tabs, Tab goes onto the tiles and through them in their
// order, and Space or Enter on one does what a click does.
TEST_F(MainWizardTest, TilesAreReachedWithTabInOrderAndRunWithTheKeyboard)
{
    open();
    // Keyboard focus exists in the active window alone. Without the activation
    // QApplication::focusWidget() would be null and the keys below would have no receiver.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->mainPageControl->setCurrentWidget(w->wizard_tab);
    w->wizard_control->setCurrentWidget(w->wiz_menu);
    const char* order[] = {"wiz_menu_read_img",   "wiz_menu_prog_img",       "wiz_menu_chart_img",
                           "wiz_menu_online_img", "wiz_menu_db_img",         "wiz_menu_convert_img",
                           "wiz_menu_usb_img",    "wiz_menu_checkstatus_img"};
    // The keyboard on the page tabs, where Tab from the window's controls brings it.
    QTabBar* pageTabs = w->mainPageControl->tabBar();
    pageTabs->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), pageTabs);
    // Gives a name even when nothing has the focus, so that a failure message stays readable and
    // no null pointer is followed.
    const auto focused = [] {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName().toStdString() : std::string("no focus");
    };
    // Tab passes the window's other controls (each once) and comes onto the first tile.
    std::vector<std::string> passed;
    // At most four Tabs may be needed: the size is checked before each press and the widget
    // reached is added after it. The first tile may thus be the fourth stop, with three other
    // controls before it.
    while (focused() != order[0]) {
        ASSERT_LT(passed.size(), 4u) << "Tab stops before the tiles: " << ::testing::PrintToString(passed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A name met twice means that the focus is stuck or goes round in a circle. Two controls
        // without an object name would count as the same one, since both give an empty string.
        ASSERT_EQ(std::count(passed.begin(), passed.end(), focused()), 0)
            << "Tab is held on " << focused() << " after " << ::testing::PrintToString(passed);
        passed.push_back(focused());
    }
    // The loop above ends on the first tile, so the name is checked before Tab is pressed. Where
    // the last Tab leads, past the eighth tile, is not checked.
    for (const char* name : order) {
        ASSERT_EQ(focused(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    find<QLabel>("wiz_menu_online_img")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->online_tab);
    w->wizard_control->setCurrentWidget(w->wiz_menu);
    find<QLabel>("wiz_menu_db_img")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->db_tab);
}

// A keyboard user who opened a tile with Enter gets back to the tiles: Tab
// reaches the page's back picture and Enter or Space on it leaves the page,
// as the menus are off there.
TEST_F(MainWizardTest, EveryTilePageIsLeftByKeyboardThroughItsBackPicture)
{
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->mainPageControl->setCurrentWidget(w->wizard_tab);
    // Pairs a tile with the key that leaves its page, so that Return, keypad Enter and Space all
    // get their turn. The convert tile has no entry because it leaves the menu showing and opens
    // no page to come back from.
    const struct {
        const char* tile;
        Qt::Key back_key;
    } tiles[] = {{"wiz_menu_read_img", Qt::Key_Return}, {"wiz_menu_prog_img", Qt::Key_Enter},
                 {"wiz_menu_chart_img", Qt::Key_Space}, {"wiz_menu_online_img", Qt::Key_Return},
                 {"wiz_menu_db_img", Qt::Key_Return},   {"wiz_menu_usb_img", Qt::Key_Space}};
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.tile);
        w->wizard_control->setCurrentWidget(w->wiz_menu);
        find<QLabel>(t.tile)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Opening a page may start a scan. Page and mode are checked after it has ended, so that
        // it cannot move the focus in the middle of the Tab presses.
        ASSERT_TRUE(waitUntil([this] { return idle(); }));
        ASSERT_NE(w->wizard_control->currentWidget(), w->wiz_menu);
        ASSERT_FALSE(advanced());
        QWidget* page = w->wizard_control->currentWidget();
        // A scan's busy state may leave no widget with the keyboard: Tab starts from the page tabs then.
        QApplication::setActiveWindow(w.get());
        if (!QApplication::focusWidget())
            w->mainPageControl->tabBar()->setFocus(Qt::TabFocusReason);
        // The limit of 200 turns a page that holds the focus into a failure instead of an endless
        // loop. A break leaves a smaller number, so exactly 200 means that the picture was never
        // reached.
        int tabs = 0;
        for (; tabs < 200; ++tabs) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            // Back pictures share the beginning of their names, so the name alone could match one
            // on another page. The ancestor check ties the match to the page that was opened.
            if (f->objectName().startsWith(QLatin1String("wiz_back_img")) && page->isAncestorOf(f))
                break;
            QTest::keyClick(f, Qt::Key_Tab);
        }
        ASSERT_LT(tabs, 200) << "Tab never reaches the back picture; it stays on "
                             << QApplication::focusWidget()->objectName().toStdString() << " ("
                             << QApplication::focusWidget()->metaObject()->className() << ")";
        // Qt::Key_Enter is the key of the number pad and arrives with the keypad modifier on a
        // real keyboard. Qt::Key_Return is the main key and comes without one.
        QTest::keyClick(QApplication::focusWidget(), t.back_key,
                        t.back_key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(waitUntil([this] { return idle(); }));
        EXPECT_EQ(w->wizard_control->currentWidget(), w->wiz_menu);
        EXPECT_TRUE(advanced());
    }
}

TEST_F(MainWizardTest, ProgrammingTileEntersSimpleModeAndBackPictureLeavesIt)
{
    open();
    // Advanced mode is made sure of first, so that the false result after the click shows a
    // change.
    ASSERT_TRUE(advanced());
    QTest::mouseClick(find<QLabel>("wiz_menu_prog_img"), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->prog_tab);
    EXPECT_FALSE(advanced());
    // These checks come straight after the click, before the wait for idle, because they describe
    // the state during the scan: step 0, the waiting label shown and the step pages hidden.
    EXPECT_TRUE(w->scan_from_wizard);
    EXPECT_EQ(wizard().pgm_step(), 0);
    EXPECT_FALSE(wizard().wiz_pls_wait_lbl->isHidden());
    EXPECT_TRUE(wizard().pgm_step_page_control->isHidden());

    // No logger answered: the scan has left the busy state and simple mode holds.
    ASSERT_TRUE(waitUntil([this] { return idle(); }));
    EXPECT_FALSE(advanced());
    EXPECT_EQ(w->mainPageControl->currentWidget(), w->wizard_tab);
    // Simple mode switches these six menus off through their menu actions and leaves Settings on.
    // The same six are checked again after the back picture, so a menu added to one list belongs
    // in the other as well.
    for (QMenu* m : {w->ReadData1, w->Programming1, w->Graph1, w->Datastored1, w->Tools1, w->TALV21})
        EXPECT_FALSE(m->menuAction()->isEnabled()) << m->objectName().toStdString();
    EXPECT_TRUE(w->Settings1->menuAction()->isEnabled());

    QTest::mouseClick(find<QLabel>("wiz_back_img"), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->wiz_menu);
    EXPECT_TRUE(advanced());
    for (QMenu* m : {w->ReadData1, w->Programming1, w->Graph1, w->Datastored1, w->Tools1, w->TALV21})
        EXPECT_TRUE(m->menuAction()->isEnabled());
}

TEST_F(MainWizardTest, ComPortPageStoresEachAnswerAndOnePreferredPort)
{
    open();
    TIniHandler& ini = TIniHandler::getInstance();
    // The settings are one shared instance, so they are put into a known state before the page
    // opens and loads its answers from them.
    ini.USE_PREF_PORT_ONLY(false);
    ini.device_change_detect(true);
    T_Com_Port_Description a, b;
    a.port_name = QStringLiteral("/dev/ttyUSB0");
    a.port_number = 7;
    b.port_name = QStringLiteral("/dev/ttyUSB1");
    b.port_number = 9;
    // The port list is replaced before the page opens, so the two rows come from here and not from
    // the ports of the machine that runs the test. The port numbers 7 and 9 differ from the rows 0
    // and 1, so a row stored in place of a number would show.
    w->f_Port_List = {a, b};
    QTest::mouseClick(find<QLabel>("wiz_menu_usb_img"), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->comport_tab);
    EXPECT_FALSE(advanced());
    T_Wizard_Com_Page& page = *wizard().com_page;
    EXPECT_TRUE(page.autoprobe_no->isChecked());
    EXPECT_TRUE(page.device_change_yes->isChecked());
    EXPECT_FALSE(page.port_panel->isEnabled());
    ASSERT_EQ(page.wiz_available_ports_list->count(), 2);

    // Each answer is stored by its click; there is no button to save them. The port panel opens up
    // with the choice to use the preferred port alone.
    click("autoprobe_Group_yes");
    EXPECT_TRUE(ini.autoprobe());
    click("device_change_Group_no");
    EXPECT_FALSE(ini.device_change_detect());
    click("enable_default_com");
    EXPECT_TRUE(ini.USE_PREF_PORT_ONLY());
    EXPECT_TRUE(page.port_panel->isEnabled());

    QListWidget* list = page.wiz_available_ports_list;
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(ini.PREFERRED_COM(), 7);
    // The second click replaces the first: the preferred port goes from 7 to 9, the port in use
    // goes with it, and the tick moves so that one row alone carries it.
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(ini.PREFERRED_COM(), 9);
    EXPECT_EQ(ini.COM_PORT(), 9);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    // Both stay marked in the port list until it is read again.
    EXPECT_TRUE(w->f_Port_List[0].selected);
    EXPECT_TRUE(w->f_Port_List[1].selected);
    // Loading again ticks the preferred port.
    page.wiz_fill_port_list();
    // The list is filled first because the tick needs rows to go on. The row is then fetched again
    // by its index, not through a pointer kept from before the refill.
    page.wiz_load_com_port_settings();
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
}

TEST_F(MainWizardTest, OnlineSeriesAreNamedByChannelWithPressuresLeftAndTemperaturesRight)
{
    open();
    T_Wizard_Tool_Pages& pages = *wizard().tool_pages;
    QCustomPlot* chart = w->wiz_Chart;
    // Channels 3 and 6 go to the right axis as triangles, 0 and 2 to the left as circles, 8 to the
    // left as a square. Channel 2 is inactive: its series still exists and counts, but is hidden.
    const struct {
        int ch;
        bool active;
        bool right;
        QCPScatterStyle::ScatterShape shape;
    } cases[] = {{0, true, false, QCPScatterStyle::ssCircle},  {2, false, false, QCPScatterStyle::ssCircle},
                 {3, true, true, QCPScatterStyle::ssTriangle}, {6, true, true, QCPScatterStyle::ssTriangle},
                 {8, true, false, QCPScatterStyle::ssSquare}};
    // Series left from the start would spoil the count of 5 below, so the chart is emptied first.
    pages.wiz_free_chart_series();
    for (const auto& c : cases)
        pages.wiz_add_chart_series(c.ch, c.active);
    ASSERT_EQ(chart->graphCount(), 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        // The series is looked up by channel number, not by position in the chart: channel 8 is
        // the fifth graph, with index 4.
        QCPGraph* g = pages.series(c.ch);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->objectName(), QStringLiteral("CH_%1").arg(c.ch));
        EXPECT_EQ(g->valueAxis(), c.right ? chart->yAxis2 : chart->yAxis);
        EXPECT_EQ(g->scatterStyle().shape(), c.shape);
        EXPECT_EQ(g->visible(), c.active);
        EXPECT_EQ(g->pen().width(), 2);
    }
    // A reading goes to its series; channel 0 also to the upper chart.
    pages.wiz_add_chart_value(3, 21.5);
    pages.wiz_add_chart_value(0, 0.25);
    pages.wiz_add_chart_value(5, 1.0); // no series: nothing happens
    EXPECT_EQ(pages.series(3)->dataCount(), 1);
    EXPECT_EQ(pages.series(0)->dataCount(), 1);
    ASSERT_EQ(w->wiz_dp_Chart->graphCount(), 1);
    EXPECT_EQ(w->wiz_dp_Chart->graph(0)->dataCount(), 1);
    // An arbitrary value other than -1, so that the reset by the clear button can be seen. The
    // button removes the readings but keeps the series, which is why they can still be asked for
    // their counts.
    w->act_ind = 7;
    click("clear_wiz_online_chart_btn");
    EXPECT_EQ(pages.series(3)->dataCount(), 0);
    EXPECT_EQ(w->wiz_dp_Chart->graph(0)->dataCount(), 0);
    EXPECT_EQ(w->act_ind, -1);
    // Both plot areas line up after the lower chart is drawn.
    w->resize(1200, 760);
    w->wizard_control->setCurrentWidget(w->online_tab);
    QApplication::processEvents();
    // The lower chart has to be drawn first, since its margins set those of the upper one, and the
    // upper chart then takes them over in its own drawing.
    chart->replot();
    w->wiz_dp_Chart->replot();
    EXPECT_EQ(w->wiz_dp_Chart->axisRect()->rect().left(), chart->axisRect()->rect().left());
    // The right edges are compared by their distance from the widget's right border, so the check
    // does not need both charts to be equally wide.
    EXPECT_EQ(w->wiz_dp_Chart->width() - w->wiz_dp_Chart->axisRect()->rect().right(),
              chart->width() - chart->axisRect()->rect().right());
    // Freed last first, all of them.
    pages.wiz_free_chart_series();
    EXPECT_EQ(chart->graphCount(), 0);
}

TEST_F(MainWizardTest, ChartPageListsTheFolderShowsTheChosenPathAndOpensItInTheViewer)
{
    // The folder is filled before the window starts. The files are empty, as the list goes by
    // their names: the two .WZ5 files are expected in it and c.txt is not.
    const QString dir = cfg->base + QStringLiteral("/export");
    QDir().mkpath(dir);
    for (const char* name : {"a.WZ5", "b.WZ5", "c.txt"}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    open();
    QStringList loaded;
    int shown = 0;
    // The links to the viewer are replaced by recorders, so no viewer opens and the test can count
    // the calls and see the paths. They hold references to locals of this test and must not be
    // called after it ends.
    w->links.viewer_load_file = [&](const QString& path) { loaded << path; };
    w->links.show_viewer = [&] { ++shown; };
    QTest::mouseClick(find<QLabel>("wiz_menu_chart_img"), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->graf_tab);
    EXPECT_FALSE(advanced());
    T_Wizard_Tool_Pages& pages = *wizard().tool_pages;
    QTreeWidget* list = pages.File_ListView;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    shot("wizard-chart");

    // "Graph" with no file chosen does nothing.
    click("wiz_graph_btn");
    EXPECT_TRUE(loaded.isEmpty());

    QTreeWidgetItem* b = list->topLevelItem(1);
    list->setCurrentItem(b);
    // setCurrentItem() does not send itemClicked, so the click is sent by hand. Its effect is
    // waited for, as the path need not appear before the signal returns.
    emit list->itemClicked(b, 0);
    ASSERT_TRUE(waitUntil([&] { return !pages.file_ed->text().isEmpty(); }));
    EXPECT_EQ(pages.file_ed->text(), dir + QStringLiteral("/b.WZ5"));

    emit list->itemDoubleClicked(b, 0);
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_EQ(loaded, QStringList{dir + QStringLiteral("/b.WZ5")});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w->viewer_visible);

    // A file gone meanwhile: "Graph" does nothing.
    QFile::remove(dir + QStringLiteral("/b.WZ5"));
    click("wiz_graph_btn");
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(shown, 1);
}

TEST_F(MainWizardTest, SearchPageMissingFileWarnsWithItsPath)
{
    // A file the catalogue lists that is gone from its folder.
    T_SQLite& cat = T_SQLite::get_instance();
    // The catalogue is set up before the window opens. The entry points into a folder that is not
    // created here, so the file is listed but cannot be found.
    cat.Create_new_database();
    cat.add_file(cat.add_SN(QStringLiteral("4711")), QStringLiteral("WEZ40"), QStringLiteral("Well"), 41000, 10, 1, 1,
                 cfg->base + QStringLiteral("/nowhere/gone.WZ5"), 4, 45000, -1);
    open();
    QTest::mouseClick(find<QLabel>("wiz_menu_db_img"), Qt::LeftButton);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->db_tab);
    T_Wizard_Tool_Pages& pages = *wizard().tool_pages;
    QTableView* grid = pages.file_grid;
    ASSERT_GE(grid->model()->columnCount(), 9);
    ASSERT_EQ(grid->model()->index(0, 7).data().toString(), QStringLiteral("gone.WZ5"));
    shot("wizard-search");
    // A double click as the system delivers it: a click, then the double click.
    const QPoint cell = grid->visualRect(grid->model()->index(0, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // Exactly one prompt: neither the plain click nor the first half of the double click may warn
    // as well.
    ASSERT_EQ(prompts->requests.size(), 1);
    EXPECT_EQ(prompts->requests[0].text,
              QStringLiteral("File not found\n\r") + cfg->base + QStringLiteral("/nowhere/gone.WZ5"));
}

TEST_F(MainWizardTest, ConvertTileRunsTheFileConverterWithoutLeavingTheMenu)
{
    open();
    int converter = 0;
    // The converter link is replaced by a counter, which shows that the tile runs it once while
    // the menu page and advanced mode stay as they were.
    w->links.show_file_converter = [&] { ++converter; };
    QTest::mouseClick(find<QLabel>("wiz_menu_convert_img"), Qt::LeftButton);
    EXPECT_EQ(converter, 1);
    EXPECT_EQ(w->wizard_control->currentWidget(), w->wiz_menu);
    EXPECT_TRUE(advanced());
}

// The dialog edits a copy of the identity and comment the pages hold: Cancel hands nothing
// over, OK hands the copy back; characters a file name cannot hold are refused with a hint.
TEST_F(MainWizardTest, IdentityDialogEditsACopyOfThePagesIdentityAndRefusesFileNameCharacters)
{
    // The driving service takes the place of the usual prompts before the window opens. Its actors
    // play the user inside the dialog, so each is queued before the click that opens it.
    auto driving = std::make_shared<DrivingPrompts>();
    platform::setPromptService(driving);
    open();
    wizard().set_step(1);
    pages().dev_id_ed->setText(QStringLiteral("WELL A"));
    pages().dev_comment->setPlainText(QStringLiteral("north bank"));
    driving->actors.push_back([](QDialog& d) {
        // The cast is not checked at run time. The actor must meet this very dialog, so the order
        // of the queue has to match the order in which dialogs open.
        auto& form = static_cast<Twiz_dev_id_form&>(d);
        QLineEdit* id = form.wiz_dev_id_ed;
        EXPECT_EQ(id->text(), QStringLiteral("WELL A"));
        EXPECT_EQ(form.wiz_dev_comment->toPlainText(), QStringLiteral("north bank"));
        EXPECT_EQ(form.cancel_btn->text(), QStringLiteral("Cancel"));
        id->clear();
        QTest::keyClicks(id, QStringLiteral("Well"));
        // The hint alternates on refused keys: '/' shows it, '*' takes it away, '?' shows it
        // again, and the allowed " 7" removes it. None of the refused characters reaches the text,
        // which ends as "Well 7".
        QTest::keyClick(id, '/');
        ASSERT_NE(form.balloon(), nullptr);
        EXPECT_TRUE(form.balloon()->isVisible());
        EXPECT_EQ(form.balloon()->text(), QStringLiteral("< > / \\ ? : * | are not allowed !"));
        QTest::keyClick(id, '*'); // the next refused key takes the hint away
        EXPECT_FALSE(form.balloon()->isVisible());
        QTest::keyClick(id, '?');
        EXPECT_TRUE(form.balloon()->isVisible());
        QTest::keyClicks(id, QStringLiteral(" 7")); // an allowed key too
        EXPECT_FALSE(form.balloon()->isVisible());
        EXPECT_EQ(id->text(), QStringLiteral("Well 7"));
        // The namespace is needed here: inside a test body a plain click would find the fixture's
        // own member, which takes no dialog.
        mwtest::click(d, "cancel_btn");
    });
    click("wiz_dev_id_btn");
    EXPECT_EQ(pages().dev_id_ed->text(), QStringLiteral("WELL A")) << "Cancel hands nothing over";

    driving->actors.push_back([](QDialog& d) {
        auto& form = static_cast<Twiz_dev_id_form&>(d);
        EXPECT_EQ(form.wiz_dev_id_ed->text(), QStringLiteral("WELL A")) << "the cancelled text is gone";
        // Moves the cursor to the end and drops a selection. Typing over selected text would
        // replace it, and the result would not be "WELL A 7".
        form.wiz_dev_id_ed->end(false);
        QTest::keyClicks(form.wiz_dev_id_ed, QStringLiteral(" 7"));
        form.wiz_dev_comment->setPlainText(QStringLiteral("south bank"));
        mwtest::click(d, "ok_btn");
    });
    click("wiz_dev_id_btn");
    EXPECT_EQ(pages().dev_id_ed->text(), QStringLiteral("WELL A 7"));
    EXPECT_EQ(pages().dev_comment->toPlainText(), QStringLiteral("south bank"));
}

TEST_F(MainWizardTest, DetectionIntervalAboveTheLoggersLimitShowsAHintAndDotsFollowTheTrackBars)
{
    open();
    // The page is shown and step 6 opened first because the hint is checked with isVisible(),
    // which is false while a parent is hidden.
    wizard().wiz_show_page(2);
    wizard().set_step(6);
    TOrveltTimeFrame* frame = wizard().WIZ_event_detect_intervall;
    // The limit is 65535 seconds: 18 hours are 64800, 12 minutes 720, and 15 seconds remain. 65536
    // brings the hint, the next change above the limit removes it, a third brings it back, and
    // 3600 clears it. The rows depend on that order.
    const struct {
        quint32 seconds;
        bool hint;
    } changes[] = {{65535, false}, {65536, true}, {70000, false} /* second change above: removed */,
                   {70000, true},  {3600, false}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.seconds);
        frame->set_zeit_longword(c.seconds);
        // The value is set before the signal is sent, so that the connected code finds the new
        // one.
        emit frame->OnChange();
        QLabel* hint = wizard().detection_hint();
        // The hint may be null while there is nothing to show, so it is fetched anew after each
        // change and tested before use.
        EXPECT_EQ(hint && hint->isVisible(), c.hint);
        if (c.hint) {
            EXPECT_EQ(hint->text(), QStringLiteral("The maximum value for the Event Detection Intervall is : 18h 12' 15\" !"));
            EXPECT_EQ(hint->size(), QSize(300, 40));
            shot("wizard-step6");
        }
    }
    for (const char* name : {"wiz_fixedintervall_tracker", "WIZ_eventdetect_intervall_tracker"}) {
        SCOPED_TRACE(name);
        auto* bar = find<QSlider>(name);
        // The joined name is a temporary that lives until the end of this statement, long enough
        // for the search. The dots number 16 less the bar's position, so 5 gives 11 and 0 gives
        // 16.
        auto* dots = find<T_Visual_Interval>((QByteArray(name) + "_dots").constData());
        bar->setValue(5);
        EXPECT_EQ(dots->_anz(), 11);
        bar->setValue(0);
        EXPECT_EQ(dots->_anz(), 16);
    }
}

// The programming pages' interval track bars carry their dot lines as the
// wizard's do: in the bar's own group, on the face colour, one dot fewer per
// step to the right, and also where the page holds a position back.
TEST_F(MainWizardTest, ProgrammingIntervalBarsCarryDotLinesThatFollowThem)
{
    open();
    // A disabled slider ignores keys, so the options belonging to the three bars are ticked before
    // the bars are driven.
    tick("Fix_saveInterval_check", true);
    tick("enable_eventcontrol", true);
    tick("enable_rec_intervall_check", true);
    const struct {
        const char *bar, *line, *group;
    } bars[] = {{"fixedintervall_tracker", "fixed_visual", "fxed_interval_box"},
                {"eventdetect_intervall_tracker", "eventdetect_visual", "event_detection_group"},
                {"recording_intervall_tracker", "recintervall_visual", "event_detection_group"}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.line);
        auto* bar = find<QSlider>(b.bar);
        // The line is searched for inside the named group, so one that was created under another
        // parent gives null and fails the next check.
        auto* line = find<QWidget>(b.group)->findChild<T_Visual_Interval*>(QLatin1String(b.line));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->_backcolor, bar->palette().color(QPalette::Button));
        EXPECT_EQ(line->_linecolor, QColor(Qt::black));
        EXPECT_EQ(line->_pointcolor, QColor(255, 0, 0));
        // Home puts the bar to 0 and gives 16 dots, three steps to the right leave 13, and End
        // stops at 14 with 2 left. The same numbers are expected of all three bars.
        QTest::keyClick(bar, Qt::Key_Home);
        EXPECT_EQ(line->_anz(), 16);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(bar, Qt::Key_Right);
        EXPECT_EQ(line->_anz(), 13);
        // Without the long interval the fixed bar stops at 12 hours, position 14.
        QTest::keyClick(bar, Qt::Key_End);
        EXPECT_EQ(bar->value(), 14);
        EXPECT_EQ(line->_anz(), 2);
        // The line is drawn into an image and one pixel is read, 10 from the left and 2 above the
        // middle, to show that dots are really painted and not just counted.
        const QImage drawn = line->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(10, line->height() / 2 - 2), QColor(255, 0, 0)) << "the first dot";
    }
    // The wizard's lines draw on white in the same colours.
    auto* wizard_line = find<T_Visual_Interval>("wiz_fixedintervall_tracker_dots");
    EXPECT_EQ(wizard_line->_backcolor, QColor(Qt::white));
    EXPECT_EQ(wizard_line->_linecolor, QColor(Qt::black));
    EXPECT_EQ(wizard_line->_pointcolor, QColor(255, 0, 0));
}

} // namespace

// The wizard's scan tells what it did as the data window does: the label
// ends on the counts, and a file it could not read is named with why.
TEST_F(MainWizardTest, ScanHarddiscEndsOnItsResultAndNamesTheFilesItSkipped)
{
    open();
    const QString dir = testenv::freshDir("wizard_scan");
    // One real recording and one text file with the same ending account for the expected counts: 2
    // found, 1 registered, 1 skipped.
    T_File_Handler::get_instance().write_single_file(false, "", dir + "/a.WZ5", wz5test::recording(0x0002));
    testenv::writeFile(dir + "/bad.WZ5", "no recording");
    // The folder dialog is replaced by a fixed answer. The path is captured by value, so the link
    // does not depend on a local of this test.
    db_form_links().choose_dir = [dir](QWidget*, const QString&) -> std::optional<QString> { return dir; };
    QTest::mouseClick(find<QLabel>("wiz_menu_db_img"), Qt::LeftButton);
    // Prompts from opening the page are dropped, so that what is found below comes from the scan.
    prompts->requests.clear();
    QPushButton* scan = wizard().tool_pages->wiz_scan_hd_btn;
    QTest::mouseClick(scan, Qt::LeftButton);
    // The label is read right after the click without waiting, so the scan has to be finished by
    // the time the click returns.
    EXPECT_EQ(find<QLabel>("wiz_db_status_lbl")->text(),
              "Data : 2 files found, 1 registered, 1 skipped, 0 backup copies left out");
    ASSERT_FALSE(prompts->requests.isEmpty());
    EXPECT_TRUE(prompts->requests.last().text.contains(dir + "/bad.WZ5")) << prompts->requests.last().text.toStdString();
}
