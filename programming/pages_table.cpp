// The "Table Logging" page: logging modes per logger, the segment grid and
// its editing, the totals, the manual start, and the logarithmic generator
// with its bars.

#include "programming/programming_pages.h"

#include "programming/day_time.h"
#include "programming/logging_table.h"
#include "programming/named_widgets.h"
#include "programming/programming_host.h"
#include "programming/texts.h"
#include "programming/visual_logging_table.h"

#include "core/date_picker.h"
#include "core/FormatSettings.h"
#include "core/OrveltTimeFrame.h"
#include "core/input_fields.h"
#include "core/logFile.h"
#include "device/Device_Handler.h"
#include "platform/messages.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <cmath>

using namespace logging_table;
using named_widgets::make;
using named_widgets::makeText;
using day_time::secondsOf;
using day_time::secondsPerDay;

namespace {

// Segment number, count, interval, total time and memory share. fill_logging_table_grid fills a
// cell array of this size, and the last column is the one that gets the bar delegate, so a new
// column has to be added in all of these places.
constexpr int loggingGridColumns = 5;
constexpr int gridRowHeight = 20;
constexpr int memoryBarLeft = 2;
constexpr int memoryPanelHeight = 16;
// 65535 in seconds is 18 h 12 min 15 s (64800 + 720 + 15), which is the limit the text in
// event_detect_interval_changed spells out. Both have to change together.
constexpr std::uint32_t maxDetectInterval = 0xFFFF;
const QColor selectedRow(Qt::yellow);
const QColor openRow(0xC0, 0xC0, 0xC0);

// The picker is set up before it gets its time. No handler is connected yet at this point, so the
// starting value reaches no other widget.
QTimeEdit* makeTime(QWidget* parent, const char* name, QTime t)
{
    QTimeEdit* e = make<QTimeEdit>(parent, name);
    SetUpTimePicker(e);
    e->setTime(t);
    return e;
}

// Grows the table to the full number of segments with default items and never shrinks it. The
// editing methods call this before they index the table by the selected row, because a logger's
// table may hold fewer items than the grid has rows.
void pad(std::vector<T_LoggingTable_Item>& table)
{
    while (int(table.size()) < segments)
        table.push_back(T_LoggingTable_Item{});
}

// The memory column shows each segment's share as a bar in the bottom quarter of its cell.
constexpr int shareRole = Qt::UserRole + 1;

// Draws the normal cell first and lays the bar over it, so text, background and selection stay as
// Qt paints them. The share comes from the cell's shareRole data, which fill_logging_table_grid
// sets in the last column.
class ShareBarDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        // A cell without share data yields an invalid QVariant and gets no bar, for instance after
        // the grid has been cleared.
        const QVariant share = index.data(shareRole);
        if (!share.isValid())
            return;
        const QRect cell = option.rect;
        // A cell 20 pixels high gets a bar of 5 pixels. The lower bound of 2 keeps the bar visible
        // in very low rows.
        const int height = std::max(2, cell.height() / 4);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: with the cell's top
        // at 0, height 20 and a bar of 5, the band starts at 19 - 5 + 1 = 15 and covers rows 15 to
        // 19.
        const QRect band(cell.left(), cell.bottom() - height + 1, cell.width(), height);
        p->fillRect(band, QColor(192, 192, 192));
        const double v = share.toDouble();
        // The bar starts at the cell's edge, so the margin passed is 0, while the bar of the
        // totals passes memoryBarLeft. A share above fullMemory is told apart by its red colour.
        const int width = memory_bar_width(v, cell.width(), 0);
        p->fillRect(QRect(band.left(), band.top(), width, band.height()),
                    v > fullMemory ? QColor(Qt::red) : QColor(0, 255, 0));
    }
};

} // namespace

// Creates the widgets first and connects them at the end, so the starting values set on the way
// trigger no handlers. The widgets of the simple logging and event pages that are connected below,
// such as start_date, normal_mode and event_detect_intervall, must exist before this runs.
void TProgramming_Pages::buildTablePage()
{
    auto* page = new QVBoxLayout(Table_logging_sheet);
    auto* modes = new QHBoxLayout;
    normal_mode2 = makeText<QRadioButton>(Table_logging_sheet, "normal_mode2", translated("normal_mode", "Standard"));
    table_mode2 = makeText<QRadioButton>(Table_logging_sheet, "table_mode2", translated("table_mode", "Logging Table"));
    modes->addWidget(normal_mode2);
    modes->addWidget(table_mode2);
    modes->addStretch(1);
    write_5_btn = makeText<QPushButton>(Table_logging_sheet, "write_5_btn", translated("write_config", "Write Configuration"));
    modes->addWidget(write_5_btn);
    page->addLayout(modes);

    table_page_control = make<QTabWidget>(Table_logging_sheet, "table_page_control");
    page->addWidget(table_page_control, 1);
    QWidget* tablePage = make<QWidget>(table_page_control, "logging_table_page");
    QWidget* logPage = make<QWidget>(table_page_control, "logarithmic_page");
    table_page_control->addTab(tablePage, translated("logging_table", "Logging Table"));
    table_page_control->addTab(logPage, translated("logarithmic_logging", "Logarithmic Logging"));

    auto* t = new QGridLayout(tablePage);
    logging_table_Grid = make<QTableWidget>(tablePage, "logging_table_Grid");
    logging_table_Grid->setColumnCount(loggingGridColumns);
    logging_table_Grid->setRowCount(segments);
    logging_table_Grid->verticalHeader()->hide();
    logging_table_Grid->verticalHeader()->setDefaultSectionSize(gridRowHeight);
    logging_table_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    logging_table_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only. Changes go through count_edit, intervall_display and the slider, which
    // act on the selected row and then refill the grid.
    logging_table_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate, so the grid is passed as parent and deletes
    // it.
    logging_table_Grid->setItemDelegateForColumn(loggingGridColumns - 1, new ShareBarDelegate(logging_table_Grid));
    t->addWidget(logging_table_Grid, 0, 0, 3, 1);

    QTabWidget* side = make<QTabWidget>(tablePage, "table_side_control");
    QWidget* itemPage = make<QWidget>(side, "selected_item_sheet");
    QWidget* startPage = make<QWidget>(side, "start_record_sheet");
    side->addTab(itemPage, translated("selected_item_group", "Selected Table Item"));
    side->addTab(startPage, translated("start_rec_channels", "Start Record / Channels"));
    t->addWidget(side, 0, 1);

    auto* ip = new QVBoxLayout(itemPage);
    selected_item_group = make<QGroupBox>(itemPage, "selected_item_group");
    auto* sg = new QGridLayout(selected_item_group);
    count_edit = make<QLineEdit>(selected_item_group, "count_edit");
    input_fields::attach(count_edit, input_fields::digits_KeyPress);
    count_edit->installEventFilter(this);
    intervall_display = makeTime(selected_item_group, "intervall_display", QTime(0, 0));
    Loggingtable_item_intervall_tracker = make<QSlider>(selected_item_group, "Loggingtable_item_intervall_tracker");
    Loggingtable_item_intervall_tracker->setOrientation(Qt::Horizontal);
    // Slider positions are preset indexes, handed as they are to config_record::interval_of_index,
    // so the range must end at presetCount - 1.
    Loggingtable_item_intervall_tracker->setRange(0, config_record::presetCount - 1);
    Loggingtable_item_intervall_tracker->setTickPosition(QSlider::TicksBelow);
    total_time_lbl = make<QLabel>(selected_item_group, "total_time_lbl");
    sg->addWidget(makeText<QLabel>(selected_item_group, "count_lbl", translated("count_title", "Count")), 0, 0);
    sg->addWidget(count_edit, 0, 1);
    auto* intervall_lbl = makeText<QLabel>(selected_item_group, "intervall_lbl", translated("intervall_title", "Interval"));
    intervall_lbl->setBuddy(intervall_display);
    sg->addWidget(intervall_lbl, 1, 0);
    sg->addWidget(intervall_display, 1, 1);
    sg->addWidget(Loggingtable_item_intervall_tracker, 2, 0, 1, 2);
    sg->addWidget(makeText<QLabel>(selected_item_group, "total_lbl", translated("total_time_title", "Total Time")), 3, 0);
    sg->addWidget(total_time_lbl, 3, 1);
    ip->addWidget(selected_item_group);

    QGroupBox* total = make<QGroupBox>(itemPage, "total_group");
    total->setTitle(translated("total", "Total"));
    auto* tg = new QGridLayout(total);
    total_running_time = make<QLabel>(total, "total_running_time");
    memory_panel = make<QFrame>(total, "memory_panel");
    memory_panel->setFrameShape(QFrame::StyledPanel);
    memory_panel->setFixedHeight(memoryPanelHeight);
    memory_panel->setMinimumWidth(120);
    // The bar sits in no layout. show_logging_table_totals sets its geometry and its palette
    // colour, and that colour shows because the background is filled automatically.
    memory_Shape = make<QFrame>(memory_panel, "memory_Shape");
    memory_Shape->setAutoFillBackground(true);
    required_memory_lbl = make<QLabel>(total, "required_memory_lbl");
    reset_table_btn = makeText<QPushButton>(total, "reset_table_btn", translated("reset_table", "Reset Table"));
    tg->addWidget(makeText<QLabel>(total, "running_title", translated("total_running_time_title", "Total Running Time")), 0, 0);
    tg->addWidget(total_running_time, 0, 1);
    tg->addWidget(makeText<QLabel>(total, "memory_title", translated("required_memory_title", "Required Memory")), 1, 0);
    tg->addWidget(required_memory_lbl, 1, 1);
    tg->addWidget(memory_panel, 2, 0, 1, 2);
    tg->addWidget(reset_table_btn, 3, 1, Qt::AlignRight);
    ip->addWidget(total);
    ip->addStretch(1);

    auto* sp = new QGridLayout(startPage);
    start_meas_ComboBox2 = make<QComboBox>(startPage, "start_meas_ComboBox2");
    // The order matters: index 1 is tested elsewhere as the start at a certain date, and the index
    // is copied unchanged to start_meas_ComboBox, so both boxes need the same order.
    start_meas_ComboBox2->addItems({translated("start_immediately", "immediately when writing config"),
                                    translated("start_certain", "certain date and time")});
    date_lbl2 = makeText<QLabel>(startPage, "date_lbl2", translated("date", "Date"));
    start_date2 = make<QDateEdit>(startPage, "start_date2");
    SetUpDatePicker(start_date2);
    time_lbl2 = makeText<QLabel>(startPage, "time_lbl2", translated("time", "Time"));
    start_time2 = makeTime(startPage, "start_time2", QTime(0, 0));
    date_lbl2->setBuddy(start_date2);
    time_lbl2->setBuddy(start_time2);
    set_strt_time_btn2 = makeText<QPushButton>(startPage, "set_strt_time_btn2", translated("now", "now"));
    warn_time2 = makeText<QLabel>(startPage, "warn_time2", translated("warn_time", "StartTime is in the past !"));
    warn_time2->setStyleSheet(QStringLiteral("background-color: yellow; padding: 2px"));
    warn_time2->hide();
    hand_start_check_table_logging =
        makeText<QCheckBox>(startPage, "hand_start_check_table_logging", translated("hand_start", "Manual Start"));
    enable_delay_check_table_logging =
        makeText<QCheckBox>(startPage, "enable_delay_check_table_logging", translated("enable_delay", "Enable Delay"));
    hand_start_delay_table_logging = makeTime(startPage, "hand_start_delay_table_logging", QTime(0, 5, 0));
    // The delay picker has no label of its own, so it borrows the check box text for screen
    // readers.
    hand_start_delay_table_logging->setAccessibleName(enable_delay_check_table_logging->text());
    table_logging_channel_GroupBox = make<QGroupBox>(startPage, "table_logging_channel_GroupBox");
    table_logging_channel_GroupBox->setTitle(translated("channel_group_box2", "Channels"));
    table_logging_channel_GroupBox->setMinimumHeight(120);
    sp->addWidget(start_meas_ComboBox2, 0, 0, 1, 3);
    sp->addWidget(date_lbl2, 1, 0);
    sp->addWidget(start_date2, 1, 1);
    sp->addWidget(set_strt_time_btn2, 1, 2, 2, 1);
    sp->addWidget(time_lbl2, 2, 0);
    sp->addWidget(start_time2, 2, 1);
    sp->addWidget(warn_time2, 3, 0, 1, 3);
    sp->addWidget(hand_start_check_table_logging, 4, 0);
    sp->addWidget(enable_delay_check_table_logging, 4, 1);
    sp->addWidget(hand_start_delay_table_logging, 4, 2);
    sp->addWidget(table_logging_channel_GroupBox, 5, 0, 1, 3);
    sp->setRowStretch(6, 1);
    t->setColumnStretch(0, 3);
    t->setColumnStretch(1, 2);

    // Has to run before the connections below, since it creates calc_btn and accept_table_btn.
    buildLogPage(logPage);

    detect_hint = make<QLabel>(this, "detect_hint");
    // As a tool tip the label becomes a window of its own, although it has this widget as parent.
    // Its position is therefore given in screen coordinates.
    detect_hint->setWindowFlags(Qt::ToolTip);
    detect_hint->setStyleSheet(QStringLiteral("background-color: #FFFF80; border: 1px solid black; padding: 2px"));
    detect_hint->resize(300, 40);
    detect_hint->hide();

    // The handlers take no arguments. Each one reads the current value from its widget instead of
    // from the signal.
    const auto on = [this](auto* sender, auto signal, std::function<void()> fn) { bind(sender, signal, std::move(fn)); };
    // clicked is sent for the user's clicks and not for setChecked, so the check marks that
    // set_logging_mode_page sets do not come back here as a new choice.
    for (QRadioButton* r : {normal_mode, normal_mode2})
        on(r, &QRadioButton::clicked, [this] { select_standard_logging(); });
    for (QRadioButton* r : {table_mode, table_mode2})
        on(r, &QRadioButton::clicked, [this] { select_table_logging(); });
    // Rows are counted from 0 in the grid and from 1 in select_table_row.
    on(logging_table_Grid, &QTableWidget::cellClicked, [this] { select_table_row(logging_table_Grid->currentRow() + 1); });
    // editingFinished comes on Return or when the focus leaves, so a half-typed number such as the
    // 1 of 120 is not stored.
    on(count_edit, &QLineEdit::editingFinished, [this] { take_table_item_count(); });
    on(intervall_display, &QTimeEdit::timeChanged, [this] { take_table_item_interval(); });
    on(Loggingtable_item_intervall_tracker, &QSlider::valueChanged, [this] { Loggingtable_item_intervall_trackerChange(); });
    on(reset_table_btn, &QPushButton::clicked, [this] { reset_logging_table(); });
    on(write_5_btn, &QPushButton::clicked, [this] { writeconfiguration1Click(); });
    on(start_meas_ComboBox2, &QComboBox::currentIndexChanged, [this] {
        // The index is copied before the change handler is called, so the handler finds both boxes
        // in agreement.
        start_meas_ComboBox->setCurrentIndex(start_meas_ComboBox2->currentIndex());
        start_meas_ComboBoxChange();
    });
    // The user's change goes to start_date, and the connection below brings it back to start_date2
    // with signals blocked. The round trip ends there.
    on(start_date2, &QDateEdit::dateChanged, [this] { start_date->setDate(start_date2->date()); });
    on(start_time2, &QTimeEdit::timeChanged, [this] { start_time->setTime(start_time2->time()); });
    // The table page shows the one start the pages write, whatever set it.
    on(start_date, &QDateEdit::dateChanged, [this] {
        const QSignalBlocker block(start_date2);
        start_date2->setDate(start_date->date());
    });
    on(start_time, &QTimeEdit::timeChanged, [this] {
        const QSignalBlocker block(start_time2);
        start_time2->setTime(start_time->time());
    });
    // dateChanged and timeChanged come only when a value changes, so the start already held by the
    // other page has to be copied once by hand.
    start_date2->setDate(start_date->date());
    start_time2->setTime(start_time->time());
    on(set_strt_time_btn2, &QPushButton::clicked, [this] { set_strt_time_btnClick(); });
    // The clicked box is passed along, so the handler knows which of the two to read and which to
    // bring into line.
    for (QCheckBox* box : {hand_start_check_simple_logging, hand_start_check_table_logging})
        on(box, &QCheckBox::clicked, [this, box] { hand_start_checkClick(box); });
    for (QCheckBox* box : {enable_delay_check_simple_logging, enable_delay_check_table_logging})
        on(box, &QCheckBox::clicked, [this, box] { enable_delay_checkClick(box); });
    on(hand_start_delay_simple_logging, &QTimeEdit::editingFinished,
       [this] { hand_start_delay_table_logging->setTime(hand_start_delay_simple_logging->time()); });
    // When the simple page sets this picker, the change runs back to the simple page with the same
    // time. Setting an equal time sends no signal, so the two do not keep calling each other.
    on(hand_start_delay_table_logging, &QTimeEdit::timeChanged,
       [this] { hand_start_delay_simple_logging->setTime(hand_start_delay_table_logging->time()); });
    on(event_detect_intervall, &TOrveltTimeFrame::OnChange, [this] { event_detect_interval_changed(); });
    on(calc_btn, &QPushButton::clicked, [this] { calculate_log_table(); });
    on(accept_table_btn, &QPushButton::clicked, [this] { accept_generated_table(); });
}

void TProgramming_Pages::buildLogPage(QWidget* page)
{
    auto* l = new QGridLayout(page);
    table_Chart = make<QCustomPlot>(page, "table_Chart");
    // The plot's own axis area occupies row 0 from the start. Inserting a row pushes it down and
    // leaves an empty cell for the title.
    table_Chart->plotLayout()->insertRow(0);
    table_Chart->plotLayout()->addElement(0, 0, new QCPTextElement(table_Chart, QStringLiteral("Logging Rate over Time")));
    table_Chart->setMinimumSize(400, 250);
    table_Chart->setCursor(Qt::CrossCursor);
    table_grid = make<QTableWidget>(page, "table_grid");
    table_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_grid->verticalHeader()->hide();
    // With these starting values calculate_log_table works on a target interval of 30 s and a
    // target time of 300 s.
    target_intervall = makeTime(page, "target_intervall", QTime(0, 0, 30));
    target_time = makeTime(page, "target_time", QTime(0, 5, 0));
    calc_btn = makeText<QPushButton>(page, "calc_btn", translated("calculate", "Calculate"));
    accept_table_btn = makeText<QPushButton>(page, "accept_table_btn", translated("accept_table", "Accept Table"));
    auto* controls = new QHBoxLayout;
    controls->addWidget(makeText<QLabel>(page, "target_intervall_lbl", translated("target_intervall", "Target Intervall")));
    controls->addWidget(target_intervall);
    controls->addWidget(makeText<QLabel>(page, "target_time_lbl", translated("target_time", "Target Time")));
    // The labels are looked up by object name, so the strings here must match the names given to
    // makeText above. A label that is not found would be a null pointer.
    for (auto [label, picker] : {std::pair{"target_intervall_lbl", target_intervall}, std::pair{"target_time_lbl", target_time}})
        page->findChild<QLabel*>(QLatin1String(label))->setBuddy(picker);
    controls->addWidget(target_time);
    controls->addWidget(calc_btn);
    controls->addStretch(1);
    controls->addWidget(accept_table_btn);
    l->addLayout(controls, 0, 0, 1, 2);
    l->addWidget(table_Chart, 1, 0);
    l->addWidget(table_grid, 1, 1);
    l->setColumnStretch(0, 3);
    l->setColumnStretch(1, 2);
}

// ---- logging modes ----------------------------------------------------------------

void TProgramming_Pages::apply_device_logging_options()
{
    // Called to bring the pages into line with the current logger. Manual start is withdrawn first
    // and granted again below in one case, so a permission from an earlier call cannot remain.
    T_Device& d = device();
    d.set_manual_start_allowed(false);
    switch (logging_choice(d.Class, d.Group)) {
    case Choice::StandardOnly: set_logging_mode_choice(1); break;
    case Choice::Offer:
        // The permission is set before the manual start settings are shown and before the mode
        // choice is offered.
        if (d.Group == 6) {
            d.set_manual_start_allowed(true);
            show_manual_start_settings();
        }
        set_logging_mode_choice(0);
        break;
    // Leaves the mode choice and f_logging_mode_allowed as they stand. The steps after the switch
    // still run for such a logger.
    case Choice::Untouched: break;
    }
    // A logger without manual start shows none: no earlier logger's stands on the table page.
    if (!d.manual_start_allowed())
        for (QCheckBox* box : {hand_start_check_simple_logging, hand_start_check_table_logging,
                               enable_delay_check_simple_logging, enable_delay_check_table_logging})
            box->setChecked(false);
    // set_logging_mode_choice picks the table whenever the logger supports it. Here the logger's
    // own setting has the last word: with table logging supported but write_logging_table() false,
    // the mode falls back to standard.
    if (f_logging_mode_allowed == lmTable) {
        TLogFile::getInstance().addEvent(catNone, lNormal, QStringLiteral("logging mode table allowed"));
        if (!d.write_logging_table()) {
            TLogFile::getInstance().addEvent(catNone, lNormal, QStringLiteral("logging mode table NOT allowed"));
            // The mode follows the page shown, so the pages and the write agree.
            f_logging_mode_allowed = lmStandard;
        }
    }
    // The page is set again because the mode may have changed since set_logging_mode_choice showed
    // one.
    set_logging_mode_page(f_logging_mode_allowed);
    // setChecked does not send clicked, so clearing the boxes above has not updated the controls
    // that depend on them. This call does.
    show_manual_start_controls(hand_start_check_simple_logging->isChecked() && d.manual_start_allowed());
}

// A flag of 0 offers the choice between standard and table logging. Any other value fixes standard
// logging and hides the choice, the table radio button and the menu item.
void TProgramming_Pages::set_logging_mode_choice(int flag)
{
    if (flag == 0) {
        logging_mode_group->show();
        normal_mode->setEnabled(true);
        table_mode->setEnabled(true);
        f_host.enable_menu_item("TableLogging1", true);
        f_logging_mode_allowed = device().table_logging_supported ? lmTable : lmStandard;
        set_logging_mode_page(f_logging_mode_allowed);
        // The visual table is created once and kept for later loggers, while init_visual_table
        // runs each time the choice is offered. It needs table_Chart, so buildLogPage must have
        // run.
        if (!A_visual_table)
            A_visual_table = std::make_unique<T_Visual_Logging_Table>(this, table_Chart);
        A_visual_table->init_visual_table();
    } else {
        f_logging_mode_allowed = lmStandard;
        set_logging_mode_page(lmStandard);
        table_mode->setChecked(false);
        table_mode->setEnabled(false);
        f_host.enable_menu_item("TableLogging1", false);
        logging_mode_group->hide();
    }
}

// Puts the tabs, both pairs of radio buttons and the write menu item into the state of one mode.
// It changes neither f_logging_mode_allowed nor the logger's setting, which the callers deal with.
void TProgramming_Pages::set_logging_mode_page(TLoggingMode mode)
{
    // The earlier value is kept and put back at the end, not simply cleared, so a call made while
    // clicks are already being ignored does not switch them on too early.
    const bool ignored = ignore_Standard_TableLogging_Radio_Clicks;
    ignore_Standard_TableLogging_Radio_Clicks = true;
    const auto tab = [this](QWidget* page, bool visible) {
        dev_page_control->setTabVisible(dev_page_control->indexOf(page), visible);
    };
    const bool table = mode == lmTable;
    tab(Table_logging_sheet, table);
    tab(simple_tab, !table);
    tab(event_log_tab, !table);
    // Hiding the current tab makes Qt move to another one of its own choice, so the wanted page is
    // selected after the visibility has been settled.
    dev_page_control->setCurrentWidget(table ? Table_logging_sheet : simple_tab);
    normal_mode->setChecked(!table);
    // normal_mode2 and table_mode2 share a parent and exclude each other, and Qt ignores
    // unchecking the checked one of such a pair. The call that passes true does the switch, so
    // both buttons have to be set.
    normal_mode2->setChecked(!table);
    table_mode->setChecked(table);
    table_mode2->setChecked(table);
    if (table) {
        // Starts again at the first segment, as the row selected before may belong to another
        // table. Filling the grid also enables or disables the write menu item by the memory
        // share.
        f_selected_logging_table_row = 0;
        fill_logging_table_grid();
    } else {
        // The table's memory share no longer stands in the way of a write.
        f_host.enable_menu_item("Writeconfiguration1", true);
    }
    ignore_Standard_TableLogging_Radio_Clicks = ignored;
}

void TProgramming_Pages::select_standard_logging()
{
    if (ignore_Standard_TableLogging_Radio_Clicks)
        return;
    // Mode and logger setting are changed before the page is shown. The segments are not cleared
    // here, so a return to table logging can show them again.
    f_logging_mode_allowed = lmStandard;
    device().set_write_logging_table(false);
    set_logging_mode_page(lmStandard);
}

void TProgramming_Pages::select_table_logging()
{
    if (ignore_Standard_TableLogging_Radio_Clicks)
        return;
    f_logging_mode_allowed = lmTable;
    T_Device& d = device();
    // The table gets its full number of segments before the grid and the editors index it.
    pad(d.LoggingTable);
    d.set_write_logging_table(true);
    set_logging_mode_page(lmTable);
}

// ---- the segment grid ---------------------------------------------------------------

int TProgramming_Pages::first_open_table_row() const
{
    // The result counts from 0, which is how select_table_row and the grid colours use it.
    return first_open_row(const_cast<TProgramming_Pages*>(this)->device().LoggingTable);
}

// The one refresh for the table page: it recalculates each segment's memory share, rebuilds the
// cells, and then updates the editors and the totals. Methods that change a segment or the
// selection end with this call.
void TProgramming_Pages::fill_logging_table_grid()
{
    T_Device& d = device();
    pad(d.LoggingTable);
    const QStringList header{translated("nummer", "#No."), translated("count_title", "Count"),
                             translated("intervall_title", "Interval"), translated("total_time_title", "Total Time"),
                             translated("required_memory_title", "Required Memory") + QStringLiteral(" %")};
    const QSignalBlocker block(logging_table_Grid);
    logging_table_Grid->clearContents();
    logging_table_Grid->setRowCount(segments);
    logging_table_Grid->setHorizontalHeaderLabels(header);
    // pointSize() is -1 for a font sized in pixels, and the lower bound keeps the widths below
    // from becoming negative.
    const int fontSize = std::max(1, logging_table_Grid->font().pointSize());
    // The number column keeps its width. The others follow the header text: 8 characters at 9
    // points give 8 * 8 + 4 = 68 pixels.
    for (int c = 1; c < loggingGridColumns; ++c)
        logging_table_Grid->setColumnWidth(c, int(header[c].size()) * (fontSize - 1) + 4);
    const int open = first_open_table_row();
    for (int i = 0; i < segments; ++i) {
        T_LoggingTable_Item& item = d.LoggingTable[std::size_t(i)];
        // The share is stored back in the logger's table, not just displayed. It is recalculated
        // on each fill because a change of count or interval makes the old value stale.
        item.memory_share = d.calculate_memory_share(item.intervall(), item.count());
        // FormatDateTime takes a fraction of a day, so 21600 s becomes 0.25 and shows as 06:00:00.
        // The remainder drops whole days: 90000 s shows as 01:00:00. A negative total is raised to
        // 0 first, since as an unsigned number it would turn into a huge time.
        const QString cells[loggingGridColumns] = {
            QString::number(i + 1), QString::number(item.count()),
            FormatDateTime(QStringLiteral("hh:nn:ss"), double(item.intervall() % secondsPerDay) / secondsPerDay),
            YDateTime::intervall2time_string(std::uint32_t(std::max(0, item.total_time()))),
            EditText(item.memory_share, 3) + QLatin1Char('%')};
        const bool selected = i == f_selected_logging_table_row;
        for (int c = 0; c < loggingGridColumns; ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            // The selection colour wins over the others. With the first open row at index 3, the
            // rows at index 0 to 2 are white and those from index 3 on are grey.
            cell->setBackground(selected ? selectedRow : i + 1 > open ? openRow : QColor(Qt::white));
            cell->setForeground(selected ? Qt::black : Qt::gray);
            if (c == loggingGridColumns - 1) {
                // The delegate gets the unrounded number, while the cell text is formatted with
                // EditText.
                cell->setData(shareRole, item.memory_share);
                // Comes after the normal text colour, so that red also wins in the selected row.
                if (item.memory_share > fullMemory)
                    cell->setForeground(Qt::red);
            }
            logging_table_Grid->setItem(i, c, cell);
        }
    }
    // Runs after the loop, when the shares have been renewed. The editors are filled with their
    // signals blocked, so this does not start another fill.
    show_selected_table_item();
    show_logging_table_totals();
}

void TProgramming_Pages::select_table_row(int row)
{
    // Rows count from 1 here. A grid without a current row gives -1 + 1 = 0 and is turned away,
    // which leaves the selection as it was.
    if (row < 1 || row > segments)
        return;
    const int open = first_open_table_row();
    // A table is filled without gaps: a row beyond the first open one selects that one.
    f_selected_logging_table_row = row - 1 > open ? open : row - 1;
    // Repaints the highlight and loads the chosen segment into the editors. With the first open
    // row at index 3, a click on row 8 has selected index 3, shown as row 4.
    fill_logging_table_grid();
}

void TProgramming_Pages::show_selected_table_item()
{
    const T_Device& d = device();
    const int i = f_selected_logging_table_row;
    // A table that does not reach the selected row leaves the editors as they are.
    if (i < 0 || i >= int(d.LoggingTable.size()))
        return;
    const T_LoggingTable_Item& item = d.LoggingTable[std::size_t(i)];
    selected_item_group->setTitle(translated("selected_item_group", "Selected Table Item") + QLatin1Char(' ') +
                                  QString::number(i + 1));
    // Without the block, setting the time would run take_table_item_interval and store what the
    // picker shows. An interval of 90000 s appears as 01:00:00 and would be cut to 3600 s merely
    // by selecting its row.
    const QSignalBlocker b1(count_edit), b2(intervall_display);
    count_edit->setText(QString::number(item.count()));
    intervall_display->setTime(QTime(0, 0).addSecs(item.intervall() % secondsPerDay));
    total_time_lbl->setText(YDateTime::intervall2time_string(std::uint32_t(std::max(0, item.total_time()))));
}

void TProgramming_Pages::take_table_item_count()
{
    // An emptied edit is not taken as zero: the segment keeps its count.
    if (count_edit->text().isEmpty())
        return;
    T_Device& d = device();
    pad(d.LoggingTable);
    bool ok = false;
    // ok is also false for a number too large for an int, not only for text with other characters.
    const int count = count_edit->text().toInt(&ok);
    if (!ok) {
        // Only a paste brings other keys in: the edit goes back to the count held, and says why.
        const QString text = count_edit->text();
        // Overwrites the edit with the stored count, which is why the rejected text was copied out
        // first for the message.
        show_selected_table_item();
        // The table has not been touched yet, so the exception leaves the old count in place.
        throw std::runtime_error(QStringLiteral("%1: '%2' is no whole number")
                                     .arg(translated("count_title", "Count"), text.trimmed())
                                     .toStdString());
    }
    // The index relies on two things: pad has filled the table, and select_table_row keeps the
    // selection within the grid's rows.
    d.LoggingTable[std::size_t(f_selected_logging_table_row)].set_count(count);
    fill_logging_table_grid();
}

void TProgramming_Pages::take_table_item_interval()
{
    // Runs on each change of the picker and also directly from the slider. The picker holds a time
    // of day, so 00:01:30 is stored as 90 and the largest interval from here is 86399 s.
    T_Device& d = device();
    pad(d.LoggingTable);
    d.LoggingTable[std::size_t(f_selected_logging_table_row)].set_intervall(
        std::int32_t(secondsOf(intervall_display->time())));
    fill_logging_table_grid();
}

void TProgramming_Pages::Loggingtable_item_intervall_trackerChange()
{
    const int pos = Loggingtable_item_intervall_tracker->value();
    const std::uint32_t interval = config_record::interval_of_index(pos);
    // Presets of a day or longer are accepted only for loggers with babVersion0310. For others the
    // segment stays unchanged too.
    if (interval >= secondsPerDay && !device().babVersion0310)
        return; // the picker stays as it was
    // The block and the direct call below belong together: the interval is stored exactly once,
    // even if the picker already showed this time and would have sent no signal.
    const QSignalBlocker block(intervall_display);
    intervall_display->setTime(QTime(0, 0).addSecs(int(interval % secondsPerDay)));
    take_table_item_interval();
}

void TProgramming_Pages::reset_logging_table()
{
    T_Device& d = device();
    pad(d.LoggingTable);
    // The items stay in the table and are set to zero, so the grid keeps its rows. Their memory
    // shares follow when the grid is filled.
    for (T_LoggingTable_Item& item : d.LoggingTable) {
        item.set_count(0);
        item.set_intervall(0);
    }
    f_selected_logging_table_row = 0;
    fill_logging_table_grid();
}

QString TProgramming_Pages::logging_table_running_time() const
{
    return running_time(const_cast<TProgramming_Pages*>(this)->device().LoggingTable);
}

void TProgramming_Pages::show_logging_table_totals()
{
    const T_Device& d = device();
    total_running_time->setText(logging_table_running_time());
    // This is the share of the whole table, worked out from the logger, whereas the grid shows the
    // share of each segment.
    const double share = memory_share(d);
    required_memory_lbl->setText(EditText(share, 2) + QStringLiteral(" %"));
    const int width = memory_bar_width(share, memory_panel->width(), memoryBarLeft);
    // The margin is left free above and below: a panel 16 pixels high leaves 16 - 2 * 2 = 12 for
    // the bar.
    memory_Shape->setGeometry(memoryBarLeft, memoryBarLeft, width, memory_panel->height() - 2 * memoryBarLeft);
    QPalette pal = memory_Shape->palette();
    pal.setColor(QPalette::Window, share > fullMemory ? QColor(Qt::red) : QColor(0, 255, 0));
    memory_Shape->setPalette(pal);
    // A table that fills the memory exactly may still be written. Leaving the table page enables
    // the item again in set_logging_mode_page.
    f_host.enable_menu_item("Writeconfiguration1", share <= fullMemory);
}

// ---- manual start ------------------------------------------------------------------

void TProgramming_Pages::show_manual_start_controls(bool on)
{
    // Two conditions are kept apart: allowed decides whether the logger offers manual start at
    // all, and on whether it is in use. Callers pass on as true only when both hold.
    const bool allowed = device().manual_start_allowed();
    hand_start_check_simple_logging->setVisible(allowed);
    hand_start_img->setVisible(allowed);
    // Whether this panel is hidden also serves as the record of manual start that
    // enable_table_start_controls reads, so it must be set before that call.
    hand_start_panel->setVisible(on);
    set_strt_time_btn->setVisible(!on);
    // Taking over the current time makes sense only for a start at a certain date, which is index
    // 1.
    set_strt_time_btn->setEnabled(!on && start_meas_ComboBox->currentIndex() == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{start_meas_ComboBox2, warn_time2})
        w->setEnabled(!on);
    enable_table_start_controls();
    enable_delay_check_table_logging->setEnabled(on);
    // The delay picker needs both the manual start and the ticked delay, so the tick alone does
    // not bring it up.
    hand_start_delay_table_logging->setVisible(on && enable_delay_check_table_logging->isChecked());
}

void TProgramming_Pages::show_manual_start_delay(bool on)
{
    // Both pages show their picker together, as the two hold the same delay.
    hand_start_delay_simple_logging->setVisible(on);
    hand_start_delay_table_logging->setVisible(on);
}

// The table page's copies of the start pickers: usable for a start at a certain moment
// that no manual start replaces.
void TProgramming_Pages::enable_table_start_controls()
{
    // isHidden() reports what was set on the panel itself. isVisible() would also be false while
    // the panel's tab is in the background, and manual start would then look switched off.
    const bool manual = !hand_start_panel->isHidden();
    const bool certain = start_meas_ComboBox->currentIndex() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{start_date2, start_time2, date_lbl2, time_lbl2, set_strt_time_btn2})
        w->setEnabled(certain && !manual);
}

void TProgramming_Pages::hand_start_checkClick(QCheckBox* box)
{
    QCheckBox* other =
        box == hand_start_check_simple_logging ? hand_start_check_table_logging : hand_start_check_simple_logging;
    // setChecked does not send clicked, so the other box follows without calling this method
    // again.
    other->setChecked(box->isChecked());
    // The permission is checked again here because the tick alone does not say that the logger
    // allows manual start.
    show_manual_start_controls(box->isChecked() && device().manual_start_allowed());
}

void TProgramming_Pages::enable_delay_checkClick(QCheckBox* box)
{
    QCheckBox* other =
        box == enable_delay_check_simple_logging ? enable_delay_check_table_logging : enable_delay_check_simple_logging;
    // Follows the same pattern as the manual start boxes: the other page's box is brought into
    // line without a click of its own.
    other->setChecked(box->isChecked());
    show_manual_start_delay(box->isChecked());
}

void TProgramming_Pages::event_detect_interval_changed()
{
    // The hint also goes away on the next change while it is showing, whatever the new value is.
    // 65535 is still accepted; 65536 brings up the hint.
    if (event_detect_intervall->zeit_longword() <= maxDetectInterval || detect_hint->isVisible()) {
        detect_hint->hide();
        return;
    }
    detect_hint->setText(translated("maximum_detectintervall", "The maximum value for the Event Detection Intervall is") +
                         QStringLiteral(" : 18h 12' 15\" !"));
    // The hint is a window, so the lower left corner of the control is converted to screen
    // coordinates to place the hint right below it.
    detect_hint->move(event_detect_intervall->mapToGlobal(QPoint(0, event_detect_intervall->height())));
    detect_hint->show();
}

// ---- logarithmic generator ------------------------------------------------------------

void TProgramming_Pages::calculate_log_table()
{
    // The generator can be used before set_logging_mode_choice has offered table logging, so the
    // visual table may have to be created here as well.
    if (!A_visual_table)
        A_visual_table = std::make_unique<T_Visual_Logging_Table>(this, table_Chart);
    const int ts = int(secondsOf(target_intervall->time()));
    const int tt = int(secondsOf(target_time->time()));
    // A refusal ends the method after the message, before the chart, grid and curve are drawn
    // anew.
    if (!A_visual_table->generate_interactive_areas(ts, tt)) {
        platform::messageBox(this, translated("ERROR", "ERROR"),
                             translated("log_table_refused",
                                        "The target interval must be longer than 1 s and the target time above 0."),
                             platform::PromptIcon::Warning);
        return;
    }
    A_visual_table->create_chart();
    A_visual_table->fill_grid(*table_grid);
    A_visual_table->paint_curve();
}

void TProgramming_Pages::accept_generated_table()
{
    // Without a visual table nothing has been generated, and the logger's table must not be
    // cleared.
    if (!A_visual_table)
        return;
    T_Device& d = device();
    // The generated table replaces the logger's segments and is not added to them.
    d.clear_logging_table();
    // Segments with no interval or no count are skipped, so empty ones in the generated table
    // leave no gaps among those taken over.
    for (const T_LoggingTable_Item& g : A_visual_table->table())
        if (g.intervall() != 0 && g.count() != 0) {
            // Only interval and count are carried over into a fresh item. The memory share is
            // worked out for this logger when the grid is filled.
            T_LoggingTable_Item item;
            item.set_intervall(g.intervall());
            item.set_count(g.count());
            d.add_logging_item(item);
        }
    // Skipped segments leave the table short, so it is filled up with empty ones behind those
    // taken over.
    pad(d.LoggingTable);
    fill_logging_table_grid();
}

// Receives the messages of the visual table, which arrive as Qt events. Other event types go on to
// QWidget, or painting, focus and the like would stop working.
bool TProgramming_Pages::event(QEvent* e)
{
    if (e->type() != platform::MessageEvent::type())
        return QWidget::event(e);
    const platform::Message m = static_cast<platform::MessageEvent*>(e)->message();
    if (m.msg == platform::WM_LOGGING_TABLE && A_visual_table) {
        // Qt does not support exceptions that leave an event handler, so the work is run through
        // guarded. The message is captured by value and does not depend on the event object.
        guarded([this, m] {
            // The end of a drag only applies the change. lParam is not read as a selection in this
            // case.
            if (m.wParam == visual_table::wpDragEnded) {
                A_visual_table->modify();
                return;
            }
            // The grid is refilled before the selected item is shown in it. Other messages leave
            // the contents alone and just move the selection to the item in lParam.
            if (m.wParam == visual_table::wpChanged)
                A_visual_table->fill_grid(*table_grid);
            A_visual_table->_sel_item = int(m.lParam);
            A_visual_table->show_table_index(*table_grid);
        });
    }
    // A platform message counts as handled even if it is of another kind or no visual table exists
    // yet.
    return true;
}
