/*
 * Runs the simple mode of the main window: a menu page of picture tiles, task pages behind them,
 * and twelve programming steps that end in the main window's own write command. The constructor
 * builds the step widgets first and wires them afterwards, as the handlers and unit labels need
 * them to exist. Moves between steps go through set_step, which holds or restores the programming
 * pages, then marks the row and fills the step. Answers travel from the step widgets to the
 * programming pages as they are given. Showing a value must therefore stay silent, by signal
 * blockers or ignore_trackbar, or it would come back as an answer.
 */
#include "main_wizard.h"

#include "QUARLO_MAIN.h"
#include "main_wizard_pages.h"
#include "main_wizard_tools.h"
#include "wiz_dev_id_form.h"
#include "channel_ranges.h"

#include "programming/config_record.h"
#include "programming/named_widgets.h"
#include "programming/programming_pages.h"
#include "programming/texts.h"

#include "main_online.h"

#include "core/date_picker.h"
#include "core/FormatSettings.h"
#include "core/OrveltTimeFrame.h"
#include "core/YUtils.h"
#include "core/physical_units.h"
#include "core/spin_edit.h"
#include "data/channel_names.h"
#include "data/wl_pictures.h"
#include "device/Device_Handler.h"
#include "device/bus_catalogue.h"
#include "platform/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <exception>
#include <vector>

using named_widgets::make;
using named_widgets::makeText;

namespace {

// The tiles of the menu page and the page each opens.
struct Tile {
    // Object name of the picture label. Without its last four characters it is the caption's name:
    // "wiz_menu_db_img" gives "wiz_menu_db". The page 0 tile is the exception, with its caption
    // named "check_dev_lbl".
    const char* name;
    // Index in wizard_control, kept on the labels as the "tag" property that eventFilter reads. 0
    // opens no page: that tile starts a scan.
    int page;
};
// The order here is also the order in which Tab visits the tiles, so moving an entry moves it for
// the keyboard too.
constexpr Tile tiles[] = {{"wiz_menu_read_img", 1},   {"wiz_menu_prog_img", 2}, {"wiz_menu_chart_img", 3},
                          {"wiz_menu_online_img", 4}, {"wiz_menu_db_img", 5},   {"wiz_menu_convert_img", 6},
                          {"wiz_menu_usb_img", 7},    {"wiz_menu_checkstatus_img", 0}};

// Indexed by step, with entry 0 for the wait before step 1. Each text goes to translated() with
// the key pgm_step_ and its row number. Raising kSteps without adding a title would leave a null
// pointer at the end of the array.
const char* const stepTitles[T_Main_Wizard::kSteps + 1] = {
    "Scanning Channels", "Device Identity",         "Start Mode",        "Save Intervall",
    "Device Memory",     "Advanced Settings",      "Event Detection",   "Event Type",
    "Recording Intervall", "Write Event Configuration", "Waterlevel Parameters", "Overstort Configuration",
    "Overstort Event Timing"};

// Gives `to` the texts and the current index of `from`; item data and icons are not carried over.
// Signals of `to` are not blocked here, so a caller whose combo has a currentIndexChanged handler
// must block them itself. Handlers on activated stay silent, as that signal comes from the user
// alone.
void copyItems(QComboBox* from, QComboBox* to)
{
    QStringList items;
    for (int i = 0; i < from->count(); ++i)
        items << from->itemText(i);
    QStringList have;
    for (int i = 0; i < to->count(); ++i)
        have << to->itemText(i);
    // An equal list is left alone, because clear() and addItems() would each move the current
    // index, to -1 and then to 0, and report both moves to listeners.
    if (have != items) {
        to->clear();
        to->addItems(items);
    }
    to->setCurrentIndex(from->currentIndex());
}

// The value passes as the frame's longword, the same form that interval_of_index supplies for the
// track bars. Nothing is blocked here: where a copy must not count as an answer, the caller puts a
// blocker on `to`.
void copyFrame(const TOrveltTimeFrame* from, TOrveltTimeFrame* to)
{
    to->set_zeit_longword(from->zeit_longword());
}

// A track bar moved to show a position: its preset handler is for the user's own moves.
void show_tracker_position(QSlider* bar, int pos)
{
    // The blocker silences every listener of the bar. show_wizard_tracker is the counterpart for
    // bars whose marks have to follow the move.
    const QSignalBlocker block(bar);
    bar->setValue(pos);
}

// Every change of `from` by the user is copied into each control of `to`.
template <class W, class Signal, class Copy>
void mirror(QObject* context, W* from, Signal changed, const std::vector<W*>& to, Copy copy)
{
    // The target list is captured by value, since the vectors come from a table local to
    // keep_answers_on_pages that is gone when the signal fires. The widgets themselves must live
    // as long as the connection.
    QObject::connect(from, changed, context, [from, copy, to] {
        for (W* t : to)
            copy(from, t);
    });
}

// `max` is included: 14 gives the 15 positions 0 to 14, each an index for
// config_record::interval_of_index.
QSlider* tracker(QWidget* parent, const char* name, int max)
{
    auto* s = make<QSlider>(parent, name);
    s->setOrientation(Qt::Horizontal);
    s->setRange(0, max);
    // The default page step of 10 would jump over most presets when the groove is clicked or Page
    // Up is pressed; 1 visits each of them.
    s->setPageStep(1);
    return s;
}

} // namespace

T_Main_Wizard::T_Main_Wizard(Tmain_Form& main, TProgramming_Pages& pages) : QObject(&main), f_main(main), f_pages(pages)
{
    // Has to come first: the event sets, unit labels and connections below all take the widgets
    // created here.
    build_steps();
    // The wizard's event sets follow the event type and the mean-value hint as the pages' do.
    pages.add_event_set({WIZ_trigger_CH_Combo, WIZ_trigger_CH_lbl, WIZ_valu1_lbl, WIZ_valu1_ed, WIZ_valu2_lbl,
                         WIZ_valu2_ed, WIZ_pic_A, WIZ_pic_B});
    pages.add_event_set({wiz_trigger_CH_Combo2, wiz_trigger_CH_lbl_2, wiz_valu1_lbl_2, wiz_valu1_ed_2, wiz_valu2_lbl_2,
                         wiz_valu2_ed_2});
    pages.add_mean_value_label(wiz_mean_value_lbl);
    add_unit_labels();
    connect_handlers();
    com_page = new T_Wizard_Com_Page(main, main.comport_tab);
    tool_pages = new T_Wizard_Tool_Pages(main);
    // Pages without a box or grid layout get no back picture, so the layouts of the task pages
    // must be in place by this point.
    add_back_pictures();
    QWidget* previous = nullptr;
    for (const Tile& t : tiles) {
        for (const QString& name : {QString::fromLatin1(t.name), t.page == 0 ? QStringLiteral("check_dev_lbl")
                                                                               : QString::fromLatin1(t.name).chopped(4)})
            if (auto* img = main.findChild<QLabel*>(name)) {
                // Picture and caption carry the same tag and the same filter, so a click on either
                // one opens the page.
                img->setProperty("tag", t.page);
                img->installEventFilter(this);
                img->setCursor(Qt::PointingHandCursor);
            }
        // Tab goes from tile to tile in their order.
        if (auto* img = main.findChild<QLabel*>(QString::fromLatin1(t.name))) {
            // Each tile is chained to the last one found. A missing label leaves `previous` as it
            // was, so the chain closes over the gap.
            if (previous)
                QWidget::setTabOrder(previous, img);
            previous = img;
        }
    }
    QObject::connect(main.wizard_control, &QTabWidget::currentChanged, this, [this] {
        // Cleared at every page change, so code that wants the flag set must set it after the page
        // is shown.
        f_main.wiz_read_direct = false;
        // Leaving the programming page in the middle of the steps ends them, and set_step(0) puts
        // the held pages back. Arriving there with step 0 already set needs nothing.
        if (f_main.wizard_control->currentWidget() != f_main.prog_tab || f_step != 0)
            set_step(0);
    });
    // A device identified after the programming tile: its first step.
    main.on_table_of_contents.push_back([this] {
        // The step test keeps a logger identified again from throwing the user back to step 1 in
        // the middle of the steps. The two page tests keep a scan started elsewhere from opening
        // them at all.
        if (f_main.wizard_control->currentWidget() == f_main.prog_tab && f_step == 0 &&
            f_main.mainPageControl->currentWidget() == f_main.wizard_tab)
            set_step(1);
    });
    // The main window gets the same way out as the back pictures, with errors shown rather than
    // thrown at it.
    main.leave_wizard = [this] { guarded([this] { back_to_menu(); }); };
    // The frame ends every busy state with all pages and menus: a task page
    // opened from a tile keeps simple mode, the menu page is advanced mode.
    main.on_enable_gui.push_back([this](bool on) {
        // Nothing to correct while the window is being locked, or when advanced mode is on and the
        // pages belong there anyway.
        if (!on || !f_simple)
            return;
        guarded([this] {
            show_advanced_pages(f_main.wizard_control->currentWidget() == f_main.wiz_menu ? 1 : 0);
        });
    });
    // Brings the grid marks and the waiting text into their first state; wiz_show_pgm_step hides
    // the step pages until a logger is identified.
    set_step(0);
}

// Qt does not support exceptions that pass out of a slot or an event filter, so handlers run in
// here. A std::exception ends `fn` and is shown with its text read as UTF-8; whatever `fn` did
// before the throw stays done.
void T_Main_Wizard::guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        platform::messageBox(&f_main, QString(), QString::fromUtf8(e.what()), platform::PromptIcon::Error);
    }
}

bool T_Main_Wizard::eventFilter(QObject* watched, QEvent* event)
{
    // Space or Enter on a tile that has the keyboard does what a click does.
    const auto key = [event] {
        // The type is tested before the cast, since mouse, paint and other events pass through
        // this filter too and are not QKeyEvents.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int k = static_cast<QKeyEvent*>(event)->key();
        return k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
    };
    if (event->type() == QEvent::MouseButtonRelease || key()) {
        // Back pictures have no tag, and an unset property reads as 0. The status tile is 0 as
        // well, which is why both are told apart by object name.
        const int page = watched->property("tag").toInt();
        // The prefix covers the programming page's "wiz_back_img" and the numbered ones of the
        // other pages, such as "wiz_back_img3".
        if (watched->objectName().startsWith(QLatin1String("wiz_back_img"))) {
            guarded([this] {
                // Must be read before back_to_menu, which makes the menu the current page. Leaving
                // the COM port page then starts a scan.
                const bool rescan = f_main.wizard_control->currentWidget() == f_main.comport_tab;
                back_to_menu();
                if (rescan)
                    f_main.Scannow1->trigger();
            });
            return true;
        }
        const bool status_tile = watched->objectName() == QLatin1String("wiz_menu_checkstatus_img") ||
                                 watched->objectName() == QLatin1String("check_dev_lbl");
        guarded([this, page, status_tile] {
            if (status_tile) {
                // "Check Device Status": a scan, which brings the device-status panel back.
                f_main.Scannow1->trigger();
            } else if (page == 2) {
                programming_tile();
            } else if (page == 7) {
                com_port_tile();
            } else if (page == 6) {
                tool_pages->convert_tile();
            } else if (page > 0) {
                // The page is shown before its tile function runs. The page change clears
                // wiz_read_direct, so a value that a tile function sets there is not wiped again.
                show_advanced_pages(0);
                wiz_show_page(page);
                if (page == 1)
                    tool_pages->reading_tile();
                else if (page == 3)
                    tool_pages->chart_tile();
                else if (page == 4)
                    tool_pages->online_tile();
                else if (page == 5)
                    tool_pages->search_tile();
            }
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- modes and pages ----------------------------------------------------------

void T_Main_Wizard::show_advanced_pages(int flag)
{
    // In TALV2 mode there is no wizard to keep: the window stays in advanced mode under the mode's locks.
    const bool all = flag == 1 || f_main.is_TALV2;
    // In this mode the menu page is shown whatever the caller asked for. If steps were open, the
    // page change sets step 0 and gives the programming pages back their held values.
    if (f_main.is_TALV2)
        wiz_show_page(0);
    // Only flag 1 asks for advanced mode; other values mean simple mode unless is_TALV2 overrides
    // them. The on_enable_gui callback reads f_simple later to put simple mode back after a busy
    // state.
    f_simple = !all;
    QTabWidget* tabs = f_main.mainPageControl;
    tabs->setTabVisible(tabs->indexOf(f_main.wizard_tab), true);
    for (QWidget* page : {f_main.read_Tab, f_main.write_Tab, f_main.dummy_viewer_sheet})
        if (page)
            tabs->setTabVisible(tabs->indexOf(page), all);
    // Simple mode has just hidden the other task tabs, so the wizard tab is brought to the front
    // explicitly.
    if (!all)
        tabs->setCurrentWidget(f_main.wizard_tab);
    for (QMenu* menu : {f_main.ReadData1, f_main.Programming1, f_main.Graph1, f_main.Datastored1, f_main.Tools1,
                        f_main.TALV21})
        if (menu)
            menu->menuAction()->setEnabled(all);
    // Has to stay last: with is_TALV2 set, the loops above have just shown and enabled everything,
    // and the mode's locks go on top of that.
    f_main.keep_talv2_locks();
}

void T_Main_Wizard::wiz_show_page(int index)
{
    // An index outside the pages is ignored. Showing the page that is already current sends no
    // currentChanged, so the step is not reset by it.
    if (index >= 0 && index < f_main.wizard_control->count())
        f_main.wizard_control->setCurrentIndex(index);
}

// Opens the programming page in its waiting state and starts a scan. The steps begin later, when
// the on_table_of_contents callback sees an identified logger.
void T_Main_Wizard::programming_tile()
{
    show_advanced_pages(0);
    wiz_show_page(2);
    // Needed for a second click on the tile: with page 2 already current no page change is
    // reported, and the old step would remain.
    set_step(0);
    // Set before the trigger, as trigger() calls directly connected handlers before it returns and
    // they would otherwise see the old value.
    f_main.scan_from_wizard = true;
    f_main.Scannow1->trigger();
}

// Online mode is ended before the page opens, and the port list and settings are loaded at each
// opening, not once at start.
void T_Main_Wizard::com_port_tile()
{
    if (f_main.online_mode)
        f_main.set_online_mode(false);
    f_main.online_mode = false;
    com_page->wiz_fill_port_list();
    com_page->wiz_load_com_port_settings();
    wiz_show_page(7);
    show_advanced_pages(0);
}

// Every task page gets the back picture at its top.
void T_Main_Wizard::add_back_pictures()
{
    // Starts at 1, as page 0 is the menu that the back pictures lead to.
    for (int i = 1; i < f_main.wizard_control->count(); ++i) {
        QWidget* page = f_main.wizard_control->widget(i);
        auto* box = qobject_cast<QBoxLayout*>(page->layout());
        auto* grid = qobject_cast<QGridLayout*>(page->layout());
        // The programming page already has its own back picture from build_steps, and a page with
        // another kind of layout offers no place for one.
        if (page == f_main.prog_tab || (!box && !grid))
            continue;
        auto* back = makeText<QLabel>(page, QStringLiteral("wiz_back_img%1").arg(i).toLatin1().constData(),
                                      QStringLiteral("\u2190"));
        make_back_key(back);
        // A box layout can take the label in front of its contents. A grid cannot insert a row, so
        // there rowCount() gives the first free row after the existing ones.
        if (box)
            box->insertWidget(0, back, 0, Qt::AlignLeft);
        else
            grid->addWidget(back, grid->rowCount(), 0, Qt::AlignLeft);
    }
}

// The back picture works as a button: clicked, or reached with Tab (shown so)
// and pressed with Space or Enter, as the menus are off on the wizard's pages.
void T_Main_Wizard::make_back_key(QLabel* back)
{
    back->setStyleSheet(
        QStringLiteral("QLabel{font-size:24px;color:#20508c} QLabel:focus{border:2px dotted #20508c}"));
    back->setCursor(Qt::PointingHandCursor);
    // A QLabel takes no focus by default; without this neither the :focus border nor the key
    // branch of eventFilter would come into play.
    back->setFocusPolicy(Qt::TabFocus);
    back->installEventFilter(this);
}

// The page change comes first and resets the steps, which restores the held pages; only then do
// the other tabs and menus come back.
void T_Main_Wizard::back_to_menu()
{
    wiz_show_page(0);
    show_advanced_pages(1);
}

// ---- steps ---------------------------------------------------------------------

void T_Main_Wizard::set_step(int step)
{
    // The answers go onto the programming pages as they are given; the pages show again what
    // they held when the steps are left without a write.
    if (step != 0 && f_step == 0 && !f_pages.holds_pages())
        f_pages.hold_pages();
    else if (step == 0 && !f_writing && f_pages.holds_pages())
        f_pages.restore_held_pages();
    // The tests above need the step being left, the calls below the one being entered. From 0 to 1
    // the pages are held, from 1 to 5 nothing happens to them, and from 5 to 0 they are restored
    // unless start_write has set f_writing. Handlers that run while the step is filled compare
    // with f_step too, so it has to be right before wiz_show_pgm_step.
    f_step = step;
    wiz_select_pgm_step();
    pgm_grid->viewport()->update();
    wiz_show_pgm_step();
}

void T_Main_Wizard::wiz_select_pgm_step()
{
    // The current row is marked light blue and bold; the others keep the grid's look.
    for (int r = 0; r < pgm_grid->rowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            // Used without a null test: build_steps puts an item into both cells of every row, and
            // that must remain so.
            QTableWidgetItem* item = pgm_grid->item(r, c);
            QFont f = item->font();
            f.setBold(r == f_step);
            item->setFont(f);
            item->setBackground(r == f_step ? QColor(0xCC, 0xEE, 0xFF) : QBrush());
        }
    pgm_grid->item(f_step, 0)->setText(QStringLiteral("\u25B6"));
    for (int r = 0; r < pgm_grid->rowCount(); ++r)
        if (r != f_step)
            pgm_grid->item(r, 0)->setText(QString());
    // With selection off this draws no highlight of its own, but it lets the view scroll to the
    // current step.
    pgm_grid->setCurrentCell(f_step, 1);
}

// Fills the step being entered. Some cases show what the programming pages hold, others first hand
// over the answers of the step just passed; steps 1 and 3 need neither here.
void T_Main_Wizard::wiz_show_pgm_step()
{
    TProgramming_Pages& p = f_pages;
    wiz_pls_wait_lbl->setVisible(f_step == 0);
    pgm_step_page_control->setVisible(f_step != 0);
    // The tab widget counts from 0 and the steps from 1, so step 4 is tab 3. Step 0 has no tab and
    // shows the waiting text instead.
    if (f_step > 0)
        pgm_step_page_control->setCurrentIndex(f_step - 1);
    switch (f_step) {
    case 2: {
        // The step shows the start the pages hold; the user's choices reach them as they are made.
        start_mode_immediate->setText(p.start_meas_ComboBox->itemText(0));
        start_mode_date->setText(p.start_meas_ComboBox->itemText(1));
        const bool at_date = p.start_meas_ComboBox->currentIndex() == 1;
        // Without the blockers setDate would run the start handler, which sends date and time
        // together. The wizard's old time would then overwrite the pages' start time before the
        // next line reads it.
        const QSignalBlocker b1(start_mode_immediate), b2(start_mode_date), b3(wiz_start_date), b4(wiz_start_time);
        (at_date ? start_mode_date : start_mode_immediate)->setChecked(true);
        wiz_start_date->setDate(p.start_date->date());
        wiz_start_time->setTime(p.start_time->time());
        wiz_start_panel->setVisible(at_date);
        // isHidden() gives the label's own state. isVisible() would be false whenever the
        // programming page is not the one in front, and the warning would never show here.
        wiz_warn_time->setVisible(at_date && !p.warn_time->isHidden());
        break;
    }
    case 4: {
        // The step shows the interval, memory and clock the pages hold; only the user's answers go back.
        wiz_mem_endless->setText(p.mem_endless->text());
        wiz_mem_linear->setText(p.mem_linear->text());
        // The answers of step 3 already went to the pages through their handlers, so loading
        // everything from the pages loses none of them.
        show_device_values();
        const bool on = wiz_Fix_saveInterval_check->isChecked();
        wiz_fixed_intervall->setEnabled(on);
        wiz_fixedintervall_tracker->setEnabled(on);
        // Talks to the logger, so entering this step takes noticeable time. A clock that is off
        // ticks the synchronising box, and that does go to the pages.
        wiz_show_device_clock();
        break;
    }
    // Reached from step 4 and by Back from step 6. Interval, memory mode and clock choice of steps
    // 3 and 4 are handed over here in full.
    case 5:
        take_fixed_interval();
        take_memory_and_clock();
        enable_step5_next();
        break;
    case 6:
        copyFrame(p.event_detect_intervall, WIZ_event_detect_intervall);
        break;
    case 7:
        // The detection interval went to the pages as it was given on step 6.
        copyItems(p.event_type_combo, WIZ_event_type_combo);
        // The type list was filled just above, so the captions, value fields and pictures are set
        // for the type now shown.
        p.adapt_event_controls_to_type(WIZ_event_type_combo);
        copyItems(p.trigger_CH_Combo, WIZ_trigger_CH_Combo);
        wiz_mean_value_spinED->setValue(p.mean_value_spinED->value());
        break;
    // The answers of step 7 go to the pages first, then on to the matching combos of step 11.
    // After that the recording interval is loaded the other way, from the pages into this step.
    case 8:
        p.event_type_combo->setCurrentIndex(WIZ_event_type_combo->currentIndex());
        p.adapt_event_controls_to_type(p.event_type_combo);
        p.trigger_CH_Combo->setCurrentIndex(WIZ_trigger_CH_Combo->currentIndex());
        p.mean_value_spinED->setValue(wiz_mean_value_spinED->value());
        copyItems(WIZ_event_type_combo, wiz_event_type_combo2);
        copyItems(WIZ_trigger_CH_Combo, wiz_trigger_CH_Combo2);
        wiz_enable_rec_intervall_check->setChecked(p.enable_rec_intervall_check->isChecked());
        copyFrame(p.recording_intervall, wiz_recording_intervall);
        // Moved with ignore_trackbar set: as a user move, the bar's position would replace the
        // interval copied in the line above by the nearest preset.
        show_wizard_tracker(wiz_recording_intervall_tracker, p.recording_intervall_tracker->value());
        enable_rec_controls8(wiz_enable_rec_intervall_check->isChecked());
        break;
    // Step 9 has no questions; entering it hands over the recording interval of step 8.
    case 9:
        take_recording_interval();
        break;
    case 11:
        // The overflow's form class, event type (always on/off) and trigger channel as the pages
        // hold them, also when the event steps were passed by.
        copyItems(p.formfactor_combo, wiz_formfactor_combo);
        copyItems(p.event_type_combo2, wiz_event_type_combo2);
        copyItems(p.trigger_CH_Combo, wiz_trigger_CH_Combo2);
        break;
    // Steps 6 and 8 ask the same timing. Loading it from the pages shows answers given there, or
    // the logger's own values when those steps were not visited.
    case 12: {
        // The event timing as given so far, on the step that asks it again.
        const QSignalBlocker block(wiz_enable_rec_intervall_check2);
        copyFrame(p.event_detect_intervall, WIZ_event_detect_intervall2);
        copyFrame(p.recording_intervall, wiz_recording_intervall2);
        wiz_enable_rec_intervall_check2->setChecked(p.enable_rec_intervall_check->isChecked());
        wiz_recording_intervall2->setEnabled(wiz_enable_rec_intervall_check2->isChecked());
        wiz_recording_intervall_tracker2->setEnabled(wiz_enable_rec_intervall_check2->isChecked());
        break;
    }
    case 10: {
        // The box is disabled for the user and only shows that water level is part of this path;
        // next_of_step5 unticks it when the event steps come first.
        WIZ_wl_config_check->setChecked(true);
        // Filling an empty combo selects index 0. Unblocked, the handler would write that 0 into
        // the pages' combo before copyItems reads the index from it, and the held conversion would
        // be lost. A held index 3 would also jump to step 11 at once, as f_step is already 10.
        const QSignalBlocker block(WIZ_conversion_combo);
        copyItems(p.conversion_combo, WIZ_conversion_combo);
        // Called by hand, because the blocked combo could not start its handler and the pages
        // still have to adapt to the conversion.
        p.conversion_comboChange();
        break;
    }
    default:
        break;
    }
}

// Copies step 8 into the pages. The frame carries the interval itself; the bar's position is only
// moved to match and must not set a preset.
void T_Main_Wizard::take_recording_interval()
{
    f_pages.enable_rec_intervall_check->setChecked(wiz_enable_rec_intervall_check->isChecked());
    show_tracker_position(f_pages.recording_intervall_tracker, wiz_recording_intervall_tracker->value());
    copyFrame(wiz_recording_intervall, f_pages.recording_intervall);
    // setChecked() sends no clicked signal, so the pages' click handler has to be called for the
    // new state to take effect. The same holds for the other ...Click() calls made here after a
    // setChecked().
    f_pages.enable_rec_intervall_checkClick();
}

// The counterpart of take_recording_interval for step 3, with the same order: tick, silent bar,
// interval, click handler.
void T_Main_Wizard::take_fixed_interval()
{
    TProgramming_Pages& p = f_pages;
    p.Fix_saveInterval_check->setChecked(wiz_Fix_saveInterval_check->isChecked());
    show_tracker_position(p.fixedintervall_tracker, wiz_fixedintervall_tracker->value());
    copyFrame(wiz_fixed_intervall, p.fixed_intervall);
    p.Fix_saveInterval_checkClick();
}

// The wizard's value edits are bound to the pages' record: the pages show every one
// of them again from it.
void T_Main_Wizard::follow_unit_change(const T_UnitChange& change)
{
    // The kind of unit is enough, as the wizard has no converted values of its own to bring up to
    // date.
    f_pages.show_unit_change(change.kind);
}

void T_Main_Wizard::add_unit_labels()
{
    const TProgramming_Pages& p = f_pages;
    // Pairs each wizard edit with the unit label of the same value on the pages. Offset and
    // density appear twice because steps 10 and 11 both ask for them.
    const std::pair<QLineEdit*, const QLabel*> units[] = {
        {WIZ_valu1_ed, p.unit_val_1},          {WIZ_valu2_ed, p.unit_val_2},      {WIZ_length_B_ed, p.unit_length_B},
        {WIZ_height_A_ed, p.unit_height_A},    {WIZ_offset_ed, p.offset_unit},    {WIZ_density_ed, p.density_unit},
        {wiz_form_widt_ed, p.unit_form_width}, {wiz_offset_ed2, p.offset_unit},   {wiz_density_ed2, p.density_unit},
        {wiz_valu1_ed_2, p.unit_val_1_2},      {wiz_valu2_ed_2, p.unit_val_2_2},  {wiz_valu3_ed, p.unit_val_3}};
    for (auto [edit, from] : units) {
        // The edit and its label share the edit's place in the step's layout.
        QWidget* step = edit->parentWidget();
        auto* box = new QWidget(step);
        // replaceWidget also searches the nested grids and returns the old layout item, which now
        // belongs to the caller; deleting it frees the item, not the edit. Where nothing is found
        // it returns null, and the delete does nothing.
        delete step->layout()->replaceWidget(edit, box);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        // Makes the box the edit's new parent, so from here on parentWidget() no longer gives the
        // step page.
        h->addWidget(edit);
        auto* unit = make<QLabel>(box, (edit->objectName() + QStringLiteral("_unit")).toLatin1().constData());
        h->addWidget(unit);
        f_unit_labels.emplace_back(unit, from);
    }
    // The signal covers later unit changes; the direct call after it fills the labels the first
    // time.
    QObject::connect(&f_pages, &TProgramming_Pages::value_units_shown, this, [this] { show_value_units(); });
    show_value_units();
}

void T_Main_Wizard::show_value_units()
{
    for (auto [unit, from] : f_unit_labels)
        unit->setText(from->text());
}

// Loads the step controls from the pages: once at start, whenever the pages report a shown
// configuration, and on entering step 4. Blockers and show_wizard_tracker keep these changes from
// being taken as user input.
void T_Main_Wizard::show_device_values()
{
    // Shown, not answered: nothing set here is handed back to the pages.
    const TProgramming_Pages& p = f_pages;
    const std::pair<const QCheckBox*, QCheckBox*> boxes[] = {
        {p.Fix_saveInterval_check, wiz_Fix_saveInterval_check},
        {p.synch_clock_check, wiz_synch_clock_check},
        {p.enable_rec_intervall_check, wiz_enable_rec_intervall_check},
        {p.enable_eventcontrol, wiz_enable_and_cfg_event_check},
        {p.wl_config_check, wiz_enable_and_cfg_WL_check}};
    for (auto [from, to] : boxes) {
        const QSignalBlocker block(to);
        to->setChecked(from->isChecked());
    }
    // Days only where the logger's firmware takes them, as on the pages.
    wiz_fixed_intervall->set_day_enabled(p.fixed_intervall->day_enabled());
    // Done after the day setting, so that an interval with days meets a frame that is already
    // switched to take them.
    const std::pair<const TOrveltTimeFrame*, TOrveltTimeFrame*> frames[] = {
        {p.fixed_intervall, wiz_fixed_intervall},
        {p.event_detect_intervall, WIZ_event_detect_intervall},
        {p.recording_intervall, wiz_recording_intervall}};
    for (auto [from, to] : frames) {
        const QSignalBlocker block(to);
        copyFrame(from, to);
    }
    const std::pair<const QSlider*, QSlider*> bars[] = {
        {p.fixedintervall_tracker, wiz_fixedintervall_tracker},
        {p.eventdetect_intervall_tracker, WIZ_eventdetect_intervall_tracker},
        {p.recording_intervall_tracker, wiz_recording_intervall_tracker}};
    for (auto [from, to] : bars)
        show_wizard_tracker(to, from->value());
    {
        // Both radio buttons need a blocker: ticking "endless" unticks "linear", and the toggled
        // signal of "linear" would send a half-loaded state to the pages.
        const QSignalBlocker b1(wiz_mem_linear), b2(wiz_mem_endless), b3(wiz_mean_value_spinED);
        (p.mem_linear->isChecked() ? wiz_mem_linear : wiz_mem_endless)->setChecked(true);
        wiz_mean_value_spinED->setValue(p.mean_value_spinED->value());
    }
    copyItems(p.formfactor_combo, wiz_formfactor_combo);
}

void T_Main_Wizard::show_wizard_tracker(QSlider* bar, int pos)
{
    // Its marks follow; its preset and the pages' track bar do not.
    const bool ignored = std::exchange(f_main.ignore_trackbar, true);
    // valueChanged does go out here, which moves the marks, while the preset and page handlers see
    // ignore_trackbar and return.
    bar->setValue(pos);
    // Puts back the earlier value, not false: a caller that was already ignoring the bars must
    // still be doing so afterwards.
    f_main.ignore_trackbar = ignored;
}

// Runs on every toggle of the memory or clock controls as well as from steps 4 and 5, so it may be
// called repeatedly with the same state.
void T_Main_Wizard::take_memory_and_clock()
{
    f_pages.mem_linear->setChecked(wiz_mem_linear->isChecked());
    // Both buttons are set because the ticked button of an exclusive group cannot be unticked by
    // itself. Going from linear to endless, it is this line that makes the change.
    f_pages.mem_endless->setChecked(!wiz_mem_linear->isChecked());
    f_pages.set_sync_clock(wiz_synch_clock_check->isChecked());
}

void T_Main_Wizard::wiz_show_device_clock()
{
    T_Device_Handler& h = *f_main.A_Device_Handler;
    f_main.wait_ms(250);
    // Only a logger found by a scan is asked again.
    const bool identified = h.device().SN() != 0 && h.initDevice(h.selected_port_type != ptBth) == 0;
    // Without a serial number the && stops before initDevice, so a logger that was never found is
    // not addressed. Otherwise 0 from initDevice means that it answered.
    if (!identified) {
        // The same placeholder the label is built with, so a time read earlier from another logger
        // does not stay on show.
        wiz_dev_time->setText(QStringLiteral("dd.mm.yyyy hh:mm:ss"));
        wiz_dev_time->setStyleSheet(QStringLiteral("color:black"));
        return;
    }
    T_Device& dev = h.device();
    std::uint8_t d[5] = {};
    // If the read fails the label keeps what it showed and the synchronising box is left alone.
    if (h.bus().F92_WQ(dev.Device_Adress, bus::parClock, d[0], d[1], d[2], d[3], d[4]) != bus::rsOk)
        return;
    // The first four bytes are the seconds, highest byte first: 00 01 51 80 gives 0x00015180 =
    // 86400, one day. The casts come before the shifts because a byte of 128 or more, moved up by
    // 24, does not fit a signed int. The fifth byte is not used.
    const std::uint32_t seconds =
        std::uint32_t(d[0]) << 24 | std::uint32_t(d[1]) << 16 | std::uint32_t(d[2]) << 8 | d[3];
    const TDateTime t = YDateTime::GsmTimeToDateTime(seconds);
    // In this format minutes are "nn", as "mm" stands for the month.
    wiz_dev_time->setText(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), t));
    const bool off = online::clock_is_off(t, Now());
    wiz_dev_time->setStyleSheet(off ? QStringLiteral("color:red") : QStringLiteral("color:black"));
    wiz_dev_time->setProperty("clockOff", off);
    // Only ever ticks the box, never unticks it. The toggled signal passes the tick on to the
    // pages; a user who removes it gets it back if the clock is read again and is still off.
    if (off)
        wiz_synch_clock_check->setChecked(true);
}

void T_Main_Wizard::enable_step5_next()
{
    // With neither box ticked next_of_step5 would have no step to go to, so the button is off
    // until one is chosen. Called on entering step 5 and on each click.
    next_btn[5]->setEnabled(wiz_enable_and_cfg_event_check->isChecked() || wiz_enable_and_cfg_WL_check->isChecked());
}

void T_Main_Wizard::enable_rec_controls8(bool on)
{
    wiz_recording_intervall->setEnabled(on);
    wiz_recording_intervall_tracker->setEnabled(on);
}

// Step 12 repeats the recording choice of step 8. Both boxes and the pages are kept alike, because
// a write from step 11 takes the choice from step 8's box.
void T_Main_Wizard::recording_check12_changed()
{
    const bool on = wiz_enable_rec_intervall_check2->isChecked();
    wiz_recording_intervall2->setEnabled(on);
    wiz_recording_intervall_tracker2->setEnabled(on);
    wiz_enable_rec_intervall_check->setChecked(on);
    enable_rec_controls8(on);
    f_pages.enable_rec_intervall_check->setChecked(on);
}

// Stores both choices on the pages and picks the path. Events only: 5, 6, 7, 8, 9. Water level
// only: 5, 10. Both: 5, 6, 7, 8, 10.
void T_Main_Wizard::next_of_step5()
{
    const bool event = wiz_enable_and_cfg_event_check->isChecked();
    const bool wl = wiz_enable_and_cfg_WL_check->isChecked();
    f_pages.enable_eventcontrol->setChecked(event);
    f_pages.enable_eventcontrolClick();
    f_pages.wl_config_check->setChecked(wl);
    f_pages.wl_config_checkClick();
    // Events go first when both are ticked; the Next button of step 8 looks at the water-level box
    // again and leads to step 10 then.
    if (event) {
        WIZ_wl_config_check->setChecked(false);
        set_step(6);
    } else if (wl) {
        set_step(10);
    }
}

void T_Main_Wizard::back_of_step11()
{
    // Index 3 is what led to step 11. Going to 0 passes through the combo's handler to the pages,
    // and step 10 then loads 0 from there, so the user returns to the first conversion and not to
    // the overflow choice.
    WIZ_conversion_combo->setCurrentIndex(0);
    set_step(10);
}

// The values of the overflow step go into every programming control that shows them.
void T_Main_Wizard::copy_overflow_values()
{
    TProgramming_Pages& p = f_pages;
    // 3 is the overflow conversion, the same index that opens step 11 from step 10.
    p.conversion_combo->setCurrentIndex(3);
    p.formfactor_combo->setCurrentIndex(wiz_formfactor_combo->currentIndex());
    p.trigger_CH_Combo->setCurrentIndex(wiz_trigger_CH_Combo2->currentIndex());
    const int type = wiz_event_type_combo2->currentIndex();
    // setCurrentIndex() does not send activated, so the handlers that spread a user's choice stay
    // silent and the loops have to reach each combo themselves.
    for (QComboBox* c : {p.event_type_combo, p.event_type_combo2, WIZ_event_type_combo})
        c->setCurrentIndex(type);
    p.adapt_event_controls_to_type(p.event_type_combo);
    const int ch = wiz_trigger_CH_Combo2->currentIndex();
    for (QComboBox* c : {p.trigger_CH_Combo, p.trigger_CH_Combo2, WIZ_trigger_CH_Combo})
        c->setCurrentIndex(ch);
    // The combos were set by code, so the pages' channel handler is called by hand, after all of
    // them agree.
    p.trigger_CH_ComboChange(p.trigger_CH_Combo);
}

// Collects the answers that belong to the step whose Write button was pressed, then starts the
// write. Only step 11 can end without one, when event timing still has to be asked.
void T_Main_Wizard::write_from(int step)
{
    TProgramming_Pages& p = f_pages;
    // The event answers of steps 6 to 8 go with every later write, also when step 9 was passed by.
    if ((step == 10 || step == 11) && wiz_enable_and_cfg_event_check->isChecked())
        take_recording_interval();
    switch (step) {
    case 4:
        // Interval logging only.
        take_fixed_interval();
        take_memory_and_clock();
        // Writing from step 4 means interval logging alone. Ticks left from the logger's
        // configuration or from an earlier visit to the later steps would otherwise be written
        // along.
        for (QCheckBox* c : {p.enable_eventcontrol, p.enable_rec_intervall_check, p.wl_config_check})
            c->setChecked(false);
        p.enable_eventcontrolClick();
        p.wl_config_checkClick();
        break;
    case 9:
        take_recording_interval();
        break;
    case 10:
        // Conversion and trigger channel are read from the step's own controls once more, so the
        // pages match what the user sees at the moment of writing.
        p.conversion_combo->setCurrentIndex(WIZ_conversion_combo->currentIndex());
        p.trigger_CH_Combo->setCurrentIndex(WIZ_trigger_CH_Combo->currentIndex());
        break;
    case 11:
        copy_overflow_values();
        // Without event logging this press only leads to step 12, whose own button writes. The box
        // is ticked here, so a Write after going Back to step 11 takes the direct way.
        if (!wiz_enable_and_cfg_event_check->isChecked()) {
            // An overflow configuration needs event-controlled logging: ask its timing first.
            wiz_enable_and_cfg_event_check->setChecked(true);
            p.enable_eventcontrol->setChecked(true);
            p.enable_eventcontrolClick();
            set_step(12);
            // Must follow set_step(12), which loads the recording box of that step from the pages;
            // only then can its state be passed to step 8 and the controls.
            recording_check12_changed();
            return;
        }
        break;
    case 12:
        // The overflow answers still stand on step 11's controls and are copied again, so that
        // this write rests on them and not on the pages' earlier state.
        copy_overflow_values();
        p.enable_rec_intervall_check->setChecked(wiz_enable_rec_intervall_check2->isChecked());
        p.enable_eventcontrol->setChecked(true);
        p.enable_eventcontrolClick();
        wiz_enable_and_cfg_event_check->setChecked(true);
        copyFrame(WIZ_event_detect_intervall2, p.event_detect_intervall);
        // The frames hold the intervals; the bars follow silently, so a position cannot round a
        // typed interval to a preset.
        show_tracker_position(p.eventdetect_intervall_tracker, WIZ_eventdetect_intervall_tracker2->value());
        copyFrame(wiz_recording_intervall2, p.recording_intervall);
        show_tracker_position(p.recording_intervall_tracker, wiz_recording_intervall_tracker2->value());
        break;
    default:
        break;
    }
    start_write();
}

// Leaves the steps and triggers the main window's write command. f_writing is raised before
// set_step(0) because that call, and a second one caused by the page change to the menu, would
// otherwise restore the held pages and drop the answers before they are written.
void T_Main_Wizard::start_write()
{
    // The write command decides whether the answers stay on the pages.
    const bool writing = std::exchange(f_writing, true);
    // Set before the trigger, so that code run by the write command already finds it.
    f_pages.f_wizard_programming = true;
    set_step(0);
    wiz_show_page(0);
    f_main.mainPageControl->setCurrentWidget(f_main.wizard_tab);
    f_main.Writeconfiguration1->trigger();
    // Lowered only after trigger() has returned, and to its earlier value, so a nested call does
    // not end the outer write's protection.
    f_writing = writing;
}

// ---- building ------------------------------------------------------------------

// The rows of an event set, each caption beside its control: type, trigger channel, values 1 and 2,
// captioned as the event page's.
void T_Main_Wizard::add_event_rows(QGridLayout* grid, int row, QWidget* page, const std::array<const char*, 8>& names,
                                   const T_Event_Rows& set)
{
    // Fills four grid rows from `row` on: type, channel, value 1, value 2. Names come as caption
    // and control in turn, so their order must match the calls below.
    const TProgramming_Pages& p = f_pages;
    grid->addWidget(makeText<QLabel>(page, names[0], p.event_lbl->text()), row, 0);
    // The set is const yet assigned through: its members refer to the wizard's own pointers, and
    // each assignment fills one of those.
    grid->addWidget(set.type = make<QComboBox>(page, names[1]), row, 1);
    grid->addWidget(set.channel_label = makeText<QLabel>(page, names[2], p.trigger_CH_lbl->text()), row + 1, 0);
    grid->addWidget(set.channel = make<QComboBox>(page, names[3]), row + 1, 1);
    grid->addWidget(set.l1 = makeText<QLabel>(page, names[4], p.valu1_lbl->text()), row + 2, 0);
    grid->addWidget(set.e1 = make<QLineEdit>(page, names[5]), row + 2, 1);
    grid->addWidget(set.l2 = makeText<QLabel>(page, names[6], p.valu2_lbl->text()), row + 3, 0);
    grid->addWidget(set.e2 = make<QLineEdit>(page, names[7]), row + 3, 1);
}

// Creates the widgets of the programming page in two passes: first every step's page with its
// buttons and an empty body, then the contents of each body. Captions are copied from the
// programming pages, so those must be complete before the wizard is made.
void T_Main_Wizard::build_steps()
{
    QWidget* tab = f_main.prog_tab;
    auto* outer = new QHBoxLayout(tab);
    auto* left = new QVBoxLayout;
    auto* back = makeText<QLabel>(tab, "wiz_back_img", QStringLiteral("\u2190"));
    make_back_key(back);
    left->addWidget(back, 0, Qt::AlignLeft);
    pgm_grid = make<QTableWidget>(tab, "pgm_grid");
    pgm_grid->setRowCount(kSteps + 1);
    pgm_grid->setColumnCount(2);
    pgm_grid->horizontalHeader()->hide();
    pgm_grid->verticalHeader()->hide();
    pgm_grid->setColumnWidth(0, 50);
    pgm_grid->setColumnWidth(1, 250);
    // The two columns take 50 + 250 = 300 of this width.
    pgm_grid->setFixedWidth(304);
    pgm_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pgm_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // One row more than there are steps, as row 0 stands for the wait; every cell gets an item
    // because the marking code relies on it.
    for (int r = 0; r <= kSteps; ++r) {
        pgm_grid->setItem(r, 0, new QTableWidgetItem);
        pgm_grid->setItem(r, 1,
                          new QTableWidgetItem(translated(QStringLiteral("pgm_step_%1").arg(r).toLatin1().constData(),
                                                          stepTitles[r])));
    }
    left->addWidget(pgm_grid, 1);
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    wiz_pls_wait_lbl = makeText<QLabel>(tab, "wiz_pls_wait_lbl", QStringLiteral("Please wait detecting device !"));
    right->addWidget(wiz_pls_wait_lbl);
    pgm_step_page_control = make<QTabWidget>(tab, "pgm_step_page_control");
    // With the tabs hidden the user cannot jump to a step and so bypass the handover of answers
    // done in set_step.
    pgm_step_page_control->tabBar()->hide();
    right->addWidget(pgm_step_page_control, 1);
    outer->addLayout(right, 1);

    // Indexed by step number like the button arrays; entry 0 stays null and must not be used.
    std::array<QVBoxLayout*, kSteps + 1> body{};
    for (int s = 1; s <= kSteps; ++s) {
        auto* page = make<QWidget>(nullptr, QStringLiteral("step%1").arg(s).toLatin1().constData());
        auto* v = new QVBoxLayout(page);
        // A separate inner layout, so that contents added further down still land above the
        // stretch and the button row.
        body[s] = new QVBoxLayout;
        v->addLayout(body[s]);
        v->addStretch(1);
        auto* buttons = new QHBoxLayout;
        const bool hasBack = s != 1;
        // Step 1 gets only Next; 2, 3 and 5 to 8 get Back and Next; 4 gets Back, Advanced and
        // Write; 9 to 12 get Back and Write. The tables in connect_handlers must name the same
        // steps, as other array entries have no button behind them.
        const bool hasNext = s <= 3 || (s >= 5 && s <= 8);
        const bool hasWrite = s == 4 || s >= 9;
        if (hasBack)
            buttons->addWidget(back_btn[s] = makeText<QPushButton>(page, QStringLiteral("wiz_back_btn%1").arg(s).toLatin1().constData(),
                                                                   QStringLiteral("back")));
        buttons->addStretch(1);
        if (s == 4)
            buttons->addWidget(wiz_advanced_btn = makeText<QPushButton>(page, "wiz_advanced_btn",
                                                                        QStringLiteral("Configure Advanced Settings")));
        if (hasWrite)
            buttons->addWidget(write_btn[s] = makeText<QPushButton>(page, QStringLiteral("wiz_write_btn%1").arg(s).toLatin1().constData(),
                                                                    QStringLiteral("Write Configuration")));
        if (hasNext)
            buttons->addWidget(next_btn[s] = makeText<QPushButton>(page, QStringLiteral("wiz_next_btn%1").arg(s).toLatin1().constData(),
                                                                   QStringLiteral("next")));
        v->addLayout(buttons);
        // Pages are added in step order, which is what makes tab s - 1 the page of step s.
        pgm_step_page_control->addTab(page, page->objectName());
    }
    // Takes the step number and does the shift by one, so the code below can speak of steps
    // throughout.
    auto page = [this](int s) { return pgm_step_page_control->widget(s - 1); };
    auto row = [](QVBoxLayout* l, QWidget* a, QWidget* b = nullptr) {
        auto* h = new QHBoxLayout;
        h->addWidget(a);
        if (b)
            h->addWidget(b);
        h->addStretch(1);
        l->addLayout(h);
    };
    TProgramming_Pages& p = f_pages;

    // 1: the device's channels and its identity.
    // A frame, so that the channel list follows its size.
    wiz_channel_panel = make<QFrame>(page(1), "wiz_channel_panel");
    wiz_channel_panel->setMinimumHeight(200);
    // The main window gets a plain pointer for its channel list; the panel itself belongs to the
    // page of step 1.
    f_main.wiz_channel_panel = wiz_channel_panel;
    body[1]->addWidget(wiz_channel_panel);
    row(body[1], wiz_dev_id_btn = makeText<QPushButton>(page(1), "wiz_dev_id_btn", QStringLiteral("Device Identity")));

    // 2: start mode.
    auto* startGroup = make<QGroupBox>(page(2), "start_mode_group");
    startGroup->setTitle(QStringLiteral("Start Mode"));
    auto* sg = new QVBoxLayout(startGroup);
    // Both radio buttons are made without text: step 2 takes it from the first two entries of the
    // pages' start combo at each visit.
    sg->addWidget(start_mode_immediate = make<QRadioButton>(startGroup, "start_mode_immediate"));
    sg->addWidget(start_mode_date = make<QRadioButton>(startGroup, "start_mode_date"));
    body[2]->addWidget(startGroup);
    wiz_start_panel = make<QWidget>(page(2), "wiz_start_panel");
    auto* sp = new QHBoxLayout(wiz_start_panel);
    sp->addWidget(wiz_start_date = make<QDateEdit>(wiz_start_panel, "wiz_start_date"));
    sp->addWidget(wiz_start_time = make<QTimeEdit>(wiz_start_panel, "wiz_start_time"));
    sp->addWidget(wiz_now_btn = makeText<QPushButton>(wiz_start_panel, "wiz_now_btn", QStringLiteral("now")));
    SetUpDatePicker(wiz_start_date);
    SetUpTimePicker(wiz_start_time);
    // A refused date or time names its field by these.
    wiz_start_date->setAccessibleName(QStringLiteral("Date"));
    wiz_start_time->setAccessibleName(QStringLiteral("Time"));
    body[2]->addWidget(wiz_start_panel);
    body[2]->addWidget(wiz_warn_time = makeText<QLabel>(page(2), "wiz_warn_time", QStringLiteral("StartTime is in the past !")));
    wiz_warn_time->setStyleSheet(QStringLiteral("color:red"));
    // Starts hidden; afterwards step 2 and the start handler decide from the pages' own warning.
    wiz_warn_time->hide();

    // 3: fixed save interval.
    body[3]->addWidget(wiz_Fix_saveInterval_check = makeText<QCheckBox>(page(3), "wiz_Fix_saveInterval_check",
                                                                        QStringLiteral("Use fixed save Intervall")));
    body[3]->addWidget(wiz_fixed_intervall = make<TOrveltTimeFrame>(page(3), "wiz_fixed_intervall"));
    // 17 positions, two more than the other interval bars. The handler converts the last two, 15
    // and 16, only where days are enabled.
    body[3]->addWidget(wiz_fixedintervall_tracker = tracker(page(3), "wiz_fixedintervall_tracker", 16));
    add_interval_view(wiz_fixedintervall_tracker, QStringLiteral("wiz_fixedintervall_tracker_dots"), Qt::white);

    // 4: memory and clock.
    auto* mem = make<QGroupBox>(page(4), "wiz_dev_mem_group");
    mem->setTitle(QStringLiteral("Device Memory"));
    auto* mg = new QVBoxLayout(mem);
    mg->addWidget(wiz_mem_endless = make<QRadioButton>(mem, "wiz_mem_endless"));
    mg->addWidget(wiz_mem_linear = make<QRadioButton>(mem, "wiz_mem_linear"));
    body[4]->addWidget(mem);
    body[4]->addWidget(wiz_synch_clock_check = makeText<QCheckBox>(page(4), "wiz_synch_clock_check",
                                                                   QStringLiteral("adjust device clock according PC  clock")));
    row(body[4], wiz_dev_time = makeText<QLabel>(page(4), "wiz_dev_time", QStringLiteral("dd.mm.yyyy hh:mm:ss")),
        wiz_read_clock_btn = makeText<QPushButton>(page(4), "wiz_read_clock_btn", QStringLiteral("Read Time from Device Clock")));

    // 5: what else to configure.
    body[5]->addWidget(wiz_enable_and_cfg_event_check = makeText<QCheckBox>(
                           page(5), "wiz_enable_and_cfg_event_check",
                           QStringLiteral("Enabling and Configuring Event Controlled Logging")));
    body[5]->addWidget(wiz_enable_and_cfg_WL_check = makeText<QCheckBox>(page(5), "wiz_enable_and_cfg_WL_check",
                                                                         QStringLiteral("Configuring Waterlevel Parameters")));

    // 6: event detection interval.
    body[6]->addWidget(makeText<QLabel>(page(6), "WIZ_Event_Detection_Intervall_Lbl", p.Event_Detection_Intervall_Lbl->text()));
    body[6]->addWidget(WIZ_event_detect_intervall = make<TOrveltTimeFrame>(page(6), "WIZ_event_detect_intervall"));
    body[6]->addWidget(WIZ_eventdetect_intervall_tracker = tracker(page(6), "WIZ_eventdetect_intervall_tracker", 14));
    add_interval_view(WIZ_eventdetect_intervall_tracker, QStringLiteral("WIZ_eventdetect_intervall_tracker_dots"), Qt::white);

    // 7: event type and trigger, with the example pictures of the type.
    auto* ev = new QGridLayout;
    // Copies the text once, at building time; a caption changed on the pages later does not reach
    // the wizard through it.
    const auto caption = [](QWidget* parent, const char* name, const QLabel* like) {
        return makeText<QLabel>(parent, name, like->text());
    };
    add_event_rows(ev, 0, page(7),
                   {"WIZ_event_lbl", "WIZ_event_type_combo", "WIZ_trigger_CH_lbl", "WIZ_trigger_CH_Combo",
                    "WIZ_valu1_lbl", "WIZ_valu1_ed", "WIZ_valu2_lbl", "WIZ_valu2_ed"},
                   {WIZ_event_type_combo, WIZ_trigger_CH_Combo, WIZ_trigger_CH_lbl, WIZ_valu1_lbl, WIZ_valu1_ed,
                    WIZ_valu2_lbl, WIZ_valu2_ed});
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(WIZ_pic_A = make<QLabel>(page(7), "WIZ_pic_A"));
    pictures->addWidget(WIZ_pic_B = make<QLabel>(page(7), "WIZ_pic_B"));
    WIZ_pic_A->hide();
    WIZ_pic_B->hide();
    // Spans the four event rows in column 2, and the stretch on the empty column 3 keeps the
    // fields and pictures together at the left.
    ev->addLayout(pictures, 0, 2, 4, 1, Qt::AlignTop);
    ev->setColumnStretch(3, 1);
    body[7]->addLayout(ev);
    auto* mean = make<QGroupBox>(page(7), "wiz_meanvalue_Group");
    mean->setTitle(p.meanvalue_Group->title());
    auto* mg7 = new QHBoxLayout(mean);
    mg7->addWidget(wiz_mean_value_spinED = make<TSpinEdit>(mean, "wiz_mean_value_spinED"));
    mg7->addWidget(wiz_mean_value_lbl = caption(mean, "wiz_mean_value_lbl", p.mean_value_lbl));
    mg7->addStretch(1);
    body[7]->addWidget(mean);
    // The range also limits what step 7 loads: a held 0 would be shown as 1.
    wiz_mean_value_spinED->setRange(1, 255);

    // 8: recording interval after an event.
    body[8]->addWidget(wiz_enable_rec_intervall_check = makeText<QCheckBox>(page(8), "wiz_enable_rec_intervall_check",
                                                                            p.enable_rec_intervall_check->text()));
    body[8]->addWidget(makeText<QLabel>(page(8), "wiz_rec_event_lbl", p.rec_event_lbl->text()));
    body[8]->addWidget(wiz_recording_intervall = make<TOrveltTimeFrame>(page(8), "wiz_recording_intervall"));
    body[8]->addWidget(wiz_recording_intervall_tracker = tracker(page(8), "wiz_recording_intervall_tracker", 14));
    add_interval_view(wiz_recording_intervall_tracker, QStringLiteral("wiz_recording_intervall_tracker_dots"), Qt::white);

    // 9: event logging without water level is written as it stands.
    body[9]->addWidget(new QLabel(QStringLiteral("Write Configuration"), page(9)));

    // 10: water level.
    body[10]->addWidget(WIZ_wl_config_check = makeText<QCheckBox>(page(10), "WIZ_wl_config_check", p.wl_config_check->text()));
    // The user cannot change this box; code ticks it on step 10 and unticks it when the event
    // steps are taken.
    WIZ_wl_config_check->setEnabled(false);
    body[10]->addWidget(WIZ_conversion_combo = make<QComboBox>(page(10), "WIZ_conversion_combo"));
    auto* wl = new QGridLayout;
    // Each entry joins an object name with the address of the member to fill. The loop uses one
    // index for this table and the label table, so both must keep the same order.
    const std::pair<const char*, QLineEdit**> wlEdits[] = {{"WIZ_length_B_ed", &WIZ_length_B_ed},
                                                           {"WIZ_height_A_ed", &WIZ_height_A_ed},
                                                           {"WIZ_offset_ed", &WIZ_offset_ed},
                                                           {"WIZ_density_ed", &WIZ_density_ed}};
    const std::pair<const char*, const QLabel*> wlLabels[] = {{"WIZ_install_length_B_lbl", p.install_length_B_lbl},
                                                             {"WIZ_height_A_lbl", p.height_A_lbl},
                                                             {"WIZ_offset_lbl", p.offset_lbl},
                                                             {"WIZ_density_lbl", p.density_lbl}};
    for (int i = 0; i < 4; ++i) {
        wl->addWidget(caption(page(10), wlLabels[i].first, wlLabels[i].second), i, 0);
        wl->addWidget(*wlEdits[i].second = make<QLineEdit>(page(10), wlEdits[i].first), i, 1);
    }
    // the values and their formula beside the well schema
    auto* values = new QVBoxLayout;
    values->addLayout(wl);
    values->addWidget(wiz_formula_img = make<QLabel>(page(10), "wiz_formula_img"));
    values->addWidget(wiz_show_wl_graph_btn = makeText<QPushButton>(page(10), "wiz_show_wl_graph_btn",
                                                                    p.waterlevel_graf_btn->text()),
                      0, Qt::AlignLeft);
    QObject::connect(wiz_show_wl_graph_btn, &QPushButton::clicked, &p, [&p] { p.waterlevel_graf_btnClick(); });
    values->addStretch(1);
    auto* wlRow = new QHBoxLayout;
    wlRow->addLayout(values, 1);
    // The three texts are looked up by object name on the pages' schema and used without a null
    // test, so those labels must exist there under exactly these names. The picture itself is set
    // later by showPictures.
    wiz_wl_img = wl_schema_panel(page(10), p.wl_img->findChild<QLabel*>(QStringLiteral("reference_level_lbl"))->text(),
                                 p.wl_img->findChild<QLabel*>(QStringLiteral("Water_Surface_lbl"))->text(),
                                 p.wl_img->findChild<QLabel*>(QStringLiteral("sea_level_lbl"))->text());
    wiz_wl_img->setObjectName(QStringLiteral("wiz_wl_img"));
    wlRow->addWidget(wiz_wl_img, 0, Qt::AlignTop);
    body[10]->addLayout(wlRow);

    // 11: overflow set-up.
    auto* of = new QGridLayout;
    of->addWidget(caption(page(11), "wiz_Formfactor_lbl", p.Formfactor_lbl), 0, 0);
    // Filled here already, so the combo can show the held shape before step 11 is first entered;
    // that step copies the list again.
    copyItems(p.formfactor_combo, wiz_formfactor_combo = make<QComboBox>(page(11), "wiz_formfactor_combo"));
    of->addWidget(wiz_formfactor_combo, 0, 1);
    of->addWidget(wiz_form_factor_ed = make<QLineEdit>(page(11), "wiz_form_factor_ed"), 0, 2);
    of->addWidget(wiz_form_Image = make<QLabel>(page(11), "wiz_form_Image"), 0, 3, 4, 1, Qt::AlignTop);
    wiz_form_Image->setFixedSize(97, 105);
    of->addWidget(caption(page(11), "wiz_form_width_lbl", p.form_width_lbl), 1, 0);
    of->addWidget(wiz_form_widt_ed = make<QLineEdit>(page(11), "wiz_form_widt_ed"), 1, 1);
    of->addWidget(caption(page(11), "wiz_offset_lbl2", p.offset_lbl), 2, 0);
    of->addWidget(wiz_offset_ed2 = make<QLineEdit>(page(11), "wiz_offset_ed2"), 2, 1);
    of->addWidget(caption(page(11), "wiz_density_lbl2", p.density_lbl), 3, 0);
    of->addWidget(wiz_density_ed2 = make<QLineEdit>(page(11), "wiz_density_ed2"), 3, 1);
    // Takes rows 4 to 7 below the four overflow rows, which is why value 3 follows in row 8.
    add_event_rows(of, 4, page(11),
                   {"wiz_event_lbl_2", "wiz_event_type_combo2", "wiz_trigger_CH_lbl_2", "wiz_trigger_CH_Combo2",
                    "wiz_valu1_lbl_2", "wiz_valu1_ed_2", "wiz_valu2_lbl_2", "wiz_valu2_ed_2"},
                   {wiz_event_type_combo2, wiz_trigger_CH_Combo2, wiz_trigger_CH_lbl_2, wiz_valu1_lbl_2, wiz_valu1_ed_2,
                    wiz_valu2_lbl_2, wiz_valu2_ed_2});
    of->addWidget(caption(page(11), "wiz_valu3_lbl", p.valu3_lbl), 8, 0);
    of->addWidget(wiz_valu3_ed = make<QLineEdit>(page(11), "wiz_valu3_ed"), 8, 1);
    // The overflow's explanation, as the water-level page offers it.
    auto* help = makeText<QPushButton>(page(11), "wiz_overstort_help_btn", p.overstort_help_btn->text());
    QObject::connect(help, &QPushButton::clicked, this, [this, &p] { guarded([&p] { p.overstort_help_btnClick(); }); });
    of->addWidget(help, 9, 0, Qt::AlignLeft);
    wiz_density_ed2->setText(p.density_ed2->text());
    copyItems(p.event_type_combo2, wiz_event_type_combo2);
    body[11]->addLayout(of);

    // 12: the event timing an overflow configuration needs.
    body[12]->addWidget(new QLabel(QStringLiteral("Overstort Configuration requires Event Controlled Logging !"), page(12)));
    body[12]->addWidget(WIZ_event_detect_intervall2 = make<TOrveltTimeFrame>(page(12), "WIZ_event_detect_intervall2"));
    body[12]->addWidget(WIZ_eventdetect_intervall_tracker2 = tracker(page(12), "WIZ_eventdetect_intervall_tracker2", 14));
    add_interval_view(WIZ_eventdetect_intervall_tracker2, QStringLiteral("WIZ_eventdetect_intervall_tracker2_dots"), Qt::white);
    body[12]->addWidget(wiz_enable_rec_intervall_check2 = makeText<QCheckBox>(page(12), "wiz_enable_rec_intervall_check2",
                                                                              p.enable_rec_intervall_check->text()));
    body[12]->addWidget(wiz_recording_intervall2 = make<TOrveltTimeFrame>(page(12), "wiz_recording_intervall2"));
    body[12]->addWidget(wiz_recording_intervall_tracker2 = tracker(page(12), "wiz_recording_intervall_tracker2", 14));
    add_interval_view(wiz_recording_intervall_tracker2, QStringLiteral("wiz_recording_intervall_tracker2_dots"), Qt::white);
}

void T_Main_Wizard::connect_handlers()
{
    // clicked comes from the user and not from setChecked(), so filling a box or radio button from
    // the pages does not run these handlers.
    auto on = [this](QAbstractButton* b, std::function<void()> fn) {
        QObject::connect(b, &QAbstractButton::clicked, this, [this, fn = std::move(fn)] { guarded(fn); });
    };
    // Plain moves between steps.
    const std::pair<int, int> nexts[] = {{1, 2}, {2, 3}, {3, 4}, {6, 7}, {7, 8}};
    for (auto [from, to] : nexts)
        on(next_btn[from], [this, to = to] { set_step(to); });
    // Steps 6, 10 and 11 are left out: going back from them clears answers or depends on the path,
    // so they have handlers of their own below.
    const std::pair<int, int> backs[] = {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 6}, {8, 7}, {9, 8}, {12, 11}};
    for (auto [from, to] : backs)
        on(back_btn[from], [this, to = to] { set_step(to); });
    on(wiz_advanced_btn, [this] { set_step(5); });
    on(wiz_read_clock_btn, [this] { wiz_show_device_clock(); });
    on(next_btn[5], [this] { next_of_step5(); });
    // Both choices are taken back, so step 5 opens with nothing ticked and Next off until the user
    // decides again.
    on(back_btn[6], [this] {
        wiz_enable_and_cfg_event_check->setChecked(false);
        wiz_enable_and_cfg_WL_check->setChecked(false);
        set_step(5);
    });
    on(next_btn[8], [this] { set_step(wiz_enable_and_cfg_WL_check->isChecked() ? 10 : 9); });
    // Goes back the way the step was reached: after event steps to 8, otherwise past the choice of
    // step 5 to step 4.
    on(back_btn[10], [this] { set_step(wiz_enable_and_cfg_event_check->isChecked() ? 8 : 4); });
    on(back_btn[11], [this] { back_of_step11(); });
    for (int s : {4, 9, 10, 11, 12})
        on(write_btn[s], [this, s] { write_from(s); });
    for (QCheckBox* c : {wiz_enable_and_cfg_event_check, wiz_enable_and_cfg_WL_check})
        on(c, [this] { enable_step5_next(); });

    TProgramming_Pages& p = f_pages;
    // The conversion choice "Overstort Calculation" leads to the overflow set-up.
    QObject::connect(WIZ_conversion_combo, &QComboBox::currentIndexChanged, this, [this, &p](int index) {
        guarded([this, &p, index] {
            p.conversion_combo->setCurrentIndex(index);
            p.conversion_comboChange();
            // The index also changes by code, for instance in back_of_step11. The step test lets
            // only a change made on step 10 lead on to the overflow step.
            if (index == 3 && f_step == 10)
                set_step(11);
        });
    });
    // Chosen again, an overflow the logger already holds is set up anew too.
    QObject::connect(WIZ_conversion_combo, &QComboBox::activated, this, [this](int index) {
        guarded([this, index] {
            // Choosing the entry that is already current changes no index and sends only
            // activated. On a new choice both signals arrive; the first moves to step 11 and the
            // second then finds f_step no longer 10.
            if (index == 3 && f_step == 10)
                set_step(11);
        });
    });
    // Start mode, date and time are mirrored while editing.
    auto startChanged = [this, &p] {
        // One handler for mode, date and time: all three go to the pages together, whichever was
        // changed. A caller that sets the controls by code must therefore block them until all are
        // right.
        const int mode = start_mode_date->isChecked() ? 1 : 0;
        p.start_meas_ComboBox->setCurrentIndex(mode);
        wiz_start_panel->setVisible(mode == 1);
        p.start_date->setDate(wiz_start_date->date());
        p.start_time->setTime(wiz_start_time->time());
        p.show_start_warning();
        // Read after show_start_warning, which has just judged the new start on the pages; an
        // immediate start shows no warning whatever date is set.
        wiz_warn_time->setVisible(mode == 1 && !p.warn_time->isHidden());
    };
    on(start_mode_immediate, startChanged);
    on(start_mode_date, startChanged);
    QObject::connect(wiz_start_date, &QDateEdit::dateChanged, this, [this, startChanged] { guarded(startChanged); });
    QObject::connect(wiz_start_time, &QTimeEdit::timeChanged, this, [this, startChanged] { guarded(startChanged); });
    on(wiz_now_btn, [this, &p, startChanged] {
        p.set_strt_time_btnClick();
        // The time has just been set on the pages and is copied back here. Unblocked, setDate
        // would send the wizard's old time to the pages before setTime could read the new one.
        const QSignalBlocker b1(wiz_start_date), b2(wiz_start_time);
        wiz_start_date->setDate(p.start_date->date());
        wiz_start_time->setTime(p.start_time->time());
        startChanged();
    });
    // Fixed interval: check, track bar and frame drive the programming page's.
    on(wiz_Fix_saveInterval_check, [this, &p] {
        const bool on = wiz_Fix_saveInterval_check->isChecked();
        wiz_fixed_intervall->setEnabled(on);
        wiz_fixedintervall_tracker->setEnabled(on);
        p.Fix_saveInterval_check->setChecked(on);
        p.Fix_saveInterval_checkClick();
    });
    // Handlers for moves by the user. The flag is tested when the signal arrives, so bars moved
    // while ignore_trackbar is set change no interval.
    auto trackBar = [this](QSlider* bar, std::function<void(int)> fn) {
        QObject::connect(bar, &QSlider::valueChanged, this, [this, fn = std::move(fn)](int pos) {
            if (!f_main.ignore_trackbar)
                guarded([&] { fn(pos); });
        });
    };
    trackBar(wiz_fixedintervall_tracker, [this, &p](int pos) {
        // Days only with the long-interval firmware: other loggers stop at 12 h.
        if (pos <= 14 || p.fixed_intervall->day_enabled())
            wiz_fixed_intervall->set_zeit_longword(config_record::interval_of_index(pos));
        // The pages' bar is moved silently, so its own handler does not set the frame; the next
        // line copies the interval instead. At position 15 without days that is the interval shown
        // before, as nothing was converted.
        show_tracker_position(p.fixedintervall_tracker, pos);
        copyFrame(wiz_fixed_intervall, p.fixed_intervall);
        p.show_max_recording_time();
    });
    QObject::connect(wiz_fixed_intervall, &TOrveltTimeFrame::OnChange, this, [this, &p] {
        // A typed interval need not match a preset, so the bar is left where it is. The longest
        // recording time depends on the interval and is worked out anew.
        guarded([this, &p] {
            copyFrame(wiz_fixed_intervall, p.fixed_intervall);
            p.show_max_recording_time();
        });
    });
    // A preset chosen on a wizard track bar is the user's answer: it goes to the pages' frame.
    trackBar(WIZ_eventdetect_intervall_tracker, [this, &p](int pos) {
        WIZ_event_detect_intervall->set_zeit_longword(config_record::interval_of_index(pos));
        copyFrame(WIZ_event_detect_intervall, p.event_detect_intervall);
    });
    trackBar(wiz_recording_intervall_tracker, [this, &p](int pos) {
        wiz_recording_intervall->set_zeit_longword(config_record::interval_of_index(pos));
        copyFrame(wiz_recording_intervall, p.recording_intervall);
    });
    trackBar(WIZ_eventdetect_intervall_tracker2, [this](int pos) {
        WIZ_event_detect_intervall2->set_zeit_longword(config_record::interval_of_index(pos));
        // Moves step 6's bar as if by the user: its handler sets step 6's frame and the pages, so
        // step 12 reaches them this way. With position 5 on both bars already, setValue sends
        // nothing, and the copy below is what carries the interval.
        WIZ_eventdetect_intervall_tracker->setValue(pos);
        copyFrame(WIZ_event_detect_intervall2, WIZ_event_detect_intervall);
    });
    trackBar(wiz_recording_intervall_tracker2, [this](int pos) {
        wiz_recording_intervall2->set_zeit_longword(config_record::interval_of_index(pos));
        // Step 8 follows through its own handler here, and through the OnChange connection below
        // when the interval is typed.
        wiz_recording_intervall_tracker->setValue(pos);
    });
    QObject::connect(wiz_recording_intervall2, &TOrveltTimeFrame::OnChange, this,
                     [this] { copyFrame(wiz_recording_intervall2, wiz_recording_intervall); });
    on(wiz_enable_rec_intervall_check, [this, &p] {
        enable_rec_controls8(wiz_enable_rec_intervall_check->isChecked());
        p.enable_rec_intervall_check->setChecked(wiz_enable_rec_intervall_check->isChecked());
    });
    on(wiz_enable_rec_intervall_check2, [this] { recording_check12_changed(); });
    // Trigger channels: the index goes to every other trigger combo.
    for (QComboBox* c : {WIZ_trigger_CH_Combo, wiz_trigger_CH_Combo2})
        QObject::connect(c, &QComboBox::activated, this, [this, &p, c](int index) {
            guarded([this, &p, c, index] {
                // The handler listens to activated, which setCurrentIndex() does not send, so
                // setting the other combos cannot start it again in a circle.
                for (QComboBox* o : {WIZ_trigger_CH_Combo, wiz_trigger_CH_Combo2, p.trigger_CH_Combo, p.trigger_CH_Combo2})
                    if (o != c)
                        o->setCurrentIndex(index);
                p.trigger_CH_ComboChange(p.trigger_CH_Combo);
            });
        });
    // The event type goes to the pages as it is chosen: it says what the typed trigger values are.
    for (QComboBox* c : {WIZ_event_type_combo, wiz_event_type_combo2})
        QObject::connect(c, &QComboBox::activated, this, [this, &p, c](int index) {
            guarded([this, &p, c, index] {
                (c == WIZ_event_type_combo ? wiz_event_type_combo2 : WIZ_event_type_combo)->setCurrentIndex(index);
                // The pages' type is set before the controls adapt, and the combo the user touched
                // is passed on as the one to follow.
                p.event_type_combo->setCurrentIndex(index);
                p.adapt_event_controls_to_type(c);
            });
        });
    // The pages' water-level pictures are shown here as well.
    const auto showPictures = [this, &p] {
        const std::pair<const QLabel*, QLabel*> pictures[] = {{p.form_Image, wiz_form_Image},
                                                              {p.formula_img, wiz_formula_img},
                                                              {p.wl_img, wiz_wl_img}};
        for (auto [from, to] : pictures)
            to->setPixmap(from->pixmap());
    };
    QObject::connect(&p, &TProgramming_Pages::wl_pictures_changed, this, showPictures);
    // Run once directly, as pictures set before the connection was made would otherwise be missing
    // until the next change.
    showPictures();
    QObject::connect(&p, &TProgramming_Pages::configuration_shown, this, [this] { show_device_values(); });
    show_device_values();
    // Step 11's form factor takes the preset of its shape.
    QObject::connect(wiz_formfactor_combo, &QComboBox::activated, this, [this, &p](int index) {
        // Bound to activated and not to the index change: step 11 sets this combo by code, and
        // that must not replace a form factor the user entered with the preset of the shape.
        guarded([this, &p, index] {
            p.formfactor_combo->setCurrentIndex(index);
            p.show_form_factor(index, true);
        });
    });
    on(wiz_dev_id_btn, [this] { edit_device_identity(); });
    QObject::connect(WIZ_event_detect_intervall, &TOrveltTimeFrame::OnChange, this,
                     [this] { guarded([this] { detection_limit_hint(); }); });
    // Comes after the initial show_device_values(), so that first loading takes place before the
    // answers are wired to the pages.
    keep_answers_on_pages();
}

// The programming pages are the wizard's one record of answers: every answer goes there
// as it is given, so a step entered again, Back and every write find the answer last given.
void T_Main_Wizard::keep_answers_on_pages()
{
    TProgramming_Pages& p = f_pages;
    // Each frame with its targets. Step 12's detection interval goes to step 6's frame as well, so
    // the steps agree when the user goes back; its recording interval reaches step 8 through a
    // connection in connect_handlers.
    const std::pair<TOrveltTimeFrame*, std::vector<TOrveltTimeFrame*>> frames[] = {
        {WIZ_event_detect_intervall, {p.event_detect_intervall}},
        {WIZ_event_detect_intervall2, {WIZ_event_detect_intervall, p.event_detect_intervall}},
        {wiz_recording_intervall, {p.recording_intervall}},
        {wiz_recording_intervall2, {p.recording_intervall}}};
    for (const auto& frame : frames)
        mirror(this, frame.first, &TOrveltTimeFrame::OnChange, frame.second, copyFrame);
    const auto bars = [this](QSlider* from, QSlider* to) {
        // Only the position is passed on, and silently. The interval travels through the frames,
        // so a bar move does not set it a second time on the pages.
        QObject::connect(from, &QSlider::valueChanged, this, [this, to](int pos) {
            // Not while the pages are filled from a device.
            if (!f_main.ignore_trackbar)
                show_tracker_position(to, pos);
        });
    };
    bars(WIZ_eventdetect_intervall_tracker, p.eventdetect_intervall_tracker);
    bars(wiz_recording_intervall_tracker, p.recording_intervall_tracker);
    // Two edits may be bound to one value: trigger 1 is asked on steps 7 and 11, offset and
    // density on steps 10 and 11. They share the pages' record and so cannot drift apart.
    const std::pair<QLineEdit*, TPageValue> bound[] = {
        {WIZ_valu1_ed, TPageValue::Trigger1},      {wiz_valu1_ed_2, TPageValue::Trigger1},
        {WIZ_valu2_ed, TPageValue::Trigger2},      {wiz_valu2_ed_2, TPageValue::Trigger2},
        {wiz_valu3_ed, TPageValue::Value3},        {WIZ_length_B_ed, TPageValue::LengthB},
        {WIZ_height_A_ed, TPageValue::HeightA},    {WIZ_offset_ed, TPageValue::Offset},
        {wiz_offset_ed2, TPageValue::Offset},      {WIZ_density_ed, TPageValue::Density},
        {wiz_density_ed2, TPageValue::Density},    {wiz_form_factor_ed, TPageValue::FormFactor},
        {wiz_form_widt_ed, TPageValue::FormWidth}};
    for (const auto& [edit, value] : bound)
        p.bind_value_edit(edit, value);
    // Follows the binding, so the newly bound edits show the values the pages hold already.
    p.show_page_values();
    QObject::connect(wiz_mean_value_spinED, &QSpinBox::valueChanged, p.mean_value_spinED, &QSpinBox::setValue);
    // One of the two memory buttons is enough: choosing either toggles "linear".
    QObject::connect(wiz_mem_linear, &QRadioButton::toggled, this, [this] { take_memory_and_clock(); });
    QObject::connect(wiz_synch_clock_check, &QCheckBox::toggled, this, [this] { take_memory_and_clock(); });
}

void T_Main_Wizard::edit_device_identity()
{
    // Made at first use and kept for later calls, with the main window as parent to free it. The
    // texts are set at each opening, so entries cancelled last time do not reappear.
    if (!dev_id_form)
        dev_id_form = new Twiz_dev_id_form(&f_main);
    // The dialog edits a copy of what the pages hold for this logger; only OK hands it back.
    const TProgramming_Pages::T_Identity_Texts held = f_pages.identity_texts();
    dev_id_form->wiz_dev_id_ed->setText(held.identity);
    dev_id_form->wiz_dev_comment->setPlainText(held.comment);
    platform::PromptRequest request;
    // The prompt service runs the dialog through this function and passes its result back;
    // anything but Accepted leaves the pages untouched.
    request.custom = [this](QWidget*) { return dev_id_form->exec(); };
    if (platform::prompts().ask(&f_main, request).result != QDialog::Accepted)
        return;
    f_pages.dev_comment->setPlainText(dev_id_form->wiz_dev_comment->toPlainText());
    f_pages.dev_id_ed->setText(dev_id_form->wiz_dev_id_ed->text());
}

void T_Main_Wizard::detection_limit_hint()
{
    // Only informs: the interval is neither cut to the limit nor refused here. Runs at each change
    // of step 6's frame, also one made by code.
    const bool above = WIZ_event_detect_intervall->zeit() > wizard_hint::maxDetectionDay;
    // A second change above the limit while the hint is up takes it away.
    if (!above || (f_hint && f_hint->isVisible())) {
        wizard_hint::hide(f_hint);
        return;
    }
    // The time in the text is 18 * 3600 + 12 * 60 + 15 = 65535 seconds. It is written out here,
    // apart from the constant used in the test, so a new limit has to be changed in both places.
    wizard_hint::show(f_hint, WIZ_event_detect_intervall,
                      translated("maximum_detectintervall", "The maximum value for the Event Detection Intervall is") +
                          QStringLiteral(" : 18h 12") + QLatin1Char('\'') + QStringLiteral(" 15") + QLatin1Char('"') +
                          QStringLiteral(" !"),
                      QSize(300, 40), QPoint(0, 0));
}
