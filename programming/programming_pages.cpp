// Building the programming pages: controls, their names, captions and layout,
// and the connection of each control to its handler.

#include "programming/programming_pages.h"

#include "programming/named_widgets.h"
#include "programming/programming_host.h"
#include "programming/visual_logging_table.h"
#include "programming/write_config_confirm.h"

#include "core/date_picker.h"
#include "core/FormatSettings.h"
#include "platform/prompt.h"
#include "core/OrveltTimeFrame.h"
#include "programming/texts.h"
#include "core/input_fields.h"
#include "core/physical_units.h"
#include "core/spin_edit.h"
#include "data/wl_pictures.h"
#include "device/Device_Handler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <array>

namespace {

// Highest position of the fixed interval slider. Slider positions count from 0, so the last one is
// one less than the number of presets: with 12 presets it would be 11.
constexpr int trackerMax = config_record::presetCount - 1;
// Upper end shared by the detection and the recording interval sliders on the event page. It is an
// index already, so nothing is subtracted as for trackerMax.
constexpr int eventTrackerMax = config_record::lastPresetWithout0310;
// Upper end of the mean value spin box. The lower end is 1, so a mean over 0 values cannot be
// entered.
constexpr int meanMax = 255;
// Limit of the identity edit. QLineEdit counts it in UTF-16 units, not in bytes, and cuts a longer
// text that is set by code.
constexpr int identityMax = 64;


using named_widgets::make;

// Makes a label through makeText with the type fixed. Callers pass an empty text where the content
// is not known while building, as for the unit labels and the memory size.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    return named_widgets::makeText<QLabel>(parent, name, text);
}

// B cannot be deduced from the arguments, so each call names it: QPushButton, QCheckBox or
// QRadioButton.
template <class B> B* makeButton(QWidget* parent, const char* name, const QString& text)
{
    return named_widgets::makeText<B>(parent, name, text);
}

// Gives back a group box with a title but no layout. A caller that puts controls in it creates a
// layout with the group as parent, which also installs that layout.
QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title)
{
    QGroupBox* g = make<QGroupBox>(parent, name);
    g->setTitle(title);
    return g;
}

// Slider with max + 1 positions, 0 to max inclusive, that starts at 0. The caller passes the last
// valid index, not a count; a count would add a position with no preset behind it.
QSlider* makeTracker(QWidget* parent, const char* name, int max)
{
    QSlider* s = make<QSlider>(parent, name);
    s->setOrientation(Qt::Horizontal);
    s->setRange(0, max);
    s->setTickPosition(QSlider::TicksBelow);
    // Qt's default page step is 10. With 1, a click beside the handle or a Page key moves to the
    // neighbouring position instead of jumping over several.
    s->setPageStep(1);
    return s;
}

// Time frame that starts at zero. `days` decides whether its day part can be used: the fixed save
// interval passes true, the two event intervals pass false.
TOrveltTimeFrame* makeFrame(QWidget* parent, const char* name, bool days)
{
    auto* f = make<TOrveltTimeFrame>(parent, name);
    f->set_day_enabled(days);
    f->set_zeit_longword(0);
    // Taken last, so that the size hint is asked for only after the day part and the value have
    // been set.
    f->setMinimumSize(f->sizeHint());
    return f;
}

// Right-aligned edit for a number, used for the event and water-level values. No input check is
// attached here: each edit made by it must also be listed in connectHandlers, where
// bind_value_edit ties it to its page value.
QLineEdit* makeValueEdit(QWidget* parent, const char* name)
{
    QLineEdit* e = make<QLineEdit>(parent, name);
    e->setAlignment(Qt::AlignRight);
    // Room for a value such as "-1234.567" however narrow the window gets.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 12);
    e->setMaximumWidth(120);
    return e;
}

// The position in this list becomes the index in both event type boxes, so a new order changes
// what an index means. items() reads config_record::eventTypeCount entries from it, so the array
// must hold at least that many.
const char* const eventTypes[] = {"Intervall", "On @ Value1 / Off @ Value2", "Save if delta CH > Value 1",
                                  "Start Rec when CH > Value 1", "Start Rec when CH < Value 1"};
// The index counts beyond the caption: it selects the formula and schema pictures and goes to the
// live graph as calc_index. "Depth to water (F)" is index 1. Reordering the texts alone would pair
// captions with the wrong picture and calculation.
const char* const conversions[] = {"Height of water (E)", "Depth to water (F)", "Height of water above Sea Level (G)",
                                   "Overstort Calculation"};

// Turns the first n texts into a list for a combo box. The pointer carries no length, so n is not
// checked: it must not exceed the number of entries in the array.
QStringList items(const char* const* texts, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromUtf8(texts[i]);
    return out;
}

} // namespace

// Works in three steps that must keep their order: find or create the five pages, fill them and
// connect the controls, then call handlers by hand to bring the controls into their first state.
// The host is kept by reference and so has to outlive this object. With a given page_control the
// pages live under that control, not under this widget.
TProgramming_Pages::TProgramming_Pages(T_Programming_Host& host, QWidget* parent, QTabWidget* page_control)
    : QWidget(parent), f_host(host), f_setup(std::make_unique<T_Device>()), f_now(&Now),
      write_config_confirm_Form(std::make_unique<Twrite_config_confirm_Form>(this))
{
    setObjectName(QStringLiteral("programming_pages"));
    if (page_control) {
        // The main window's page control: its pages are filled here.
        dev_page_control = page_control;
        // findChild gives null when there is no widget of that name and type. That is no error
        // here: the null marks the page as missing, and the loop below creates it.
        dev_info_tab = page_control->findChild<QWidget*>(QStringLiteral("dev_info_tab"));
        simple_tab = page_control->findChild<QWidget*>(QStringLiteral("simple_tab"));
        event_log_tab = page_control->findChild<QWidget*>(QStringLiteral("event_log_tab"));
        WL_config_tab = page_control->findChild<QWidget*>(QStringLiteral("WL_config_tab"));
        Table_logging_sheet = page_control->findChild<QWidget*>(QStringLiteral("Table_logging_sheet"));
    } else {
        // Without a page control from outside, this widget gets its own, which fills it to the
        // edges. No page is looked up in this case, so the page pointers must still be null when
        // the loop below tests them.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        dev_page_control = make<QTabWidget>(this, "dev_page_control");
        layout->addWidget(dev_page_control);
    }
    // The table holds the addresses of the page members, so the loop can both test a member and
    // store the new page in it.
    const std::pair<QWidget**, std::pair<const char*, QString>> pages[] = {
        {&dev_info_tab, {"dev_info_tab", translated("dev_info_tab", "Device Identity")}},
        {&simple_tab, {"simple_tab", translated("simple_tab", "Simple Logging")}},
        {&event_log_tab, {"event_log_tab", translated("event_log_tab", "Event controlled Logging")}},
        {&WL_config_tab, {"WL_config_tab", translated("WL_config_tab", "Water Level Configuration")}},
        {&Table_logging_sheet, {"Table_logging_sheet", translated("Table_logging_sheet", "Table Logging")}}};
    // Missing pages are appended in table order; a page that was found keeps its caption and
    // place. If a given page control lacks just "simple_tab", that page is added behind the tabs
    // it already has, not in second place.
    for (const auto& [page, what] : pages)
        if (*page == nullptr) {
            *page = make<QWidget>(dev_page_control, what.first);
            dev_page_control->addTab(*page, what.second);
        }
    buildIdentityPage();
    buildSimplePage();
    buildEventPage();
    buildWaterLevelPage();
    buildTablePage();
    // Connected only after all pages are built. Filling a combo box, setting a date or adding the
    // first tab already sends change signals, and their handlers would reach for controls that do
    // not exist yet.
    connectHandlers();

    // The box has been at index 0 since it was filled, so this sends no change signal. The handler
    // is therefore called directly on the next line.
    start_meas_ComboBox->setCurrentIndex(0);
    start_meas_ComboBoxChange();
    // The check boxes are bound to `clicked`, which comes only from the user. Their handlers have
    // to be called here once so that the dependent controls fit the initial, unchecked state.
    Fix_saveInterval_checkClick();
    enable_eventcontrolClick();
    // The second event type box went to index 0 while it was filled, before it was connected, so
    // its first adaptation has to be made by hand.
    adapt_event_controls_to_type(event_type_combo2);
    wl_config_checkClick();
    show_cup_choice();
    manage_unit_according_channel(0);
    // These labels were built empty. The density unit is not among them because its text is fixed
    // and does not follow the selected length unit.
    for (QLabel* l : {unit_length_B, unit_height_A, offset_unit, unit_form_width})
        l->setText(T_PHYSICAL_UNITS::getInstance()._selected_length_Unit()._namen());
    set_logging_mode_choice(1);
    show_manual_start_controls(false);
}

// Defined where T_Device and the confirmation window are complete types: std::unique_ptr needs
// that to delete what it holds.
TProgramming_Pages::~TProgramming_Pages() = default;

// Stacks three bands: the identity with its edit button, the comment, and the memory size with the
// button for the device ranges.
void TProgramming_Pages::buildIdentityPage()
{
    auto* page = new QVBoxLayout(dev_info_tab);

    dev_id_groupbox = makeGroup(dev_info_tab, "dev_id_groupbox", translated("dev_id_groupbox", "Device Identity"));
    auto* id = new QHBoxLayout(dev_id_groupbox);
    dev_id_ed = make<QLineEdit>(dev_id_groupbox, "dev_id_ed");
    dev_id_ed->setMaxLength(identityMax);
    // The edit starts locked. The button beside it leads to edit_dev_IDClick.
    dev_id_ed->setEnabled(false);
    // From here on this object's eventFilter sees the events of the identity edit before the edit
    // itself does, and can stop them there.
    dev_id_ed->installEventFilter(this);
    edit_dev_ID = makeButton<QPushButton>(dev_id_groupbox, "edit_dev_ID", translated("edit_dev_ID", "Edit Device Identity"));
    id->addWidget(dev_id_ed, 1);
    id->addWidget(edit_dev_ID);
    page->addWidget(dev_id_groupbox);

    identity_hint = makeLabel(this, "identity_hint", {});
    // The tooltip flag turns the label into a small window of its own, which may reach beyond the
    // page. It is therefore in no layout, needs the explicit size given below, and stays hidden
    // until it is wanted.
    identity_hint->setWindowFlags(Qt::ToolTip);
    identity_hint->setAutoFillBackground(true);
    identity_hint->setStyleSheet(QStringLiteral("background-color: #FFFF80; border: 1px solid black; padding: 2px"));
    identity_hint->resize(150, 30);
    identity_hint->hide();

    dev_comment_group_box =
        makeGroup(dev_info_tab, "dev_comment_group_box", translated("dev_comment_group_box", "Device Comment"));
    auto* comment = new QVBoxLayout(dev_comment_group_box);
    dev_comment = make<QPlainTextEdit>(dev_comment_group_box, "dev_comment");
    dev_comment->setTabChangesFocus(true); // Tab goes on to "show device ranges"
    comment->addWidget(dev_comment);
    // The stretch of 1 gives spare height to the comment; the identity and memory bands keep their
    // natural height.
    page->addWidget(dev_comment_group_box, 1);

    auto* memory = new QHBoxLayout;
    mem_size_lbl = makeLabel(dev_info_tab, "mem_size_lbl", {});
    more_dev_info_btn = makeButton<QPushButton>(dev_info_tab, "more_dev_info_btn", translated("dev_range", "show device ranges"));
    memory->addWidget(mem_size_lbl);
    memory->addStretch(1);
    memory->addWidget(more_dev_info_btn);
    page->addLayout(memory);
}

// Two columns: start, interval, clock, memory and mode on the left; channels, measuring cup and
// the write button on the right. Controls that need the state of others are only placed here; the
// constructor settles them after connecting.
void TProgramming_Pages::buildSimplePage()
{
    auto* page = new QGridLayout(simple_tab);

    QGroupBox* start = makeGroup(simple_tab, "start_group", translated("start_group", "Start of Recording"));
    auto* s = new QGridLayout(start);
    // Index 0 means start on writing, index 1 means a chosen date and time. The constructor relies
    // on this order when it selects 0.
    start_meas_ComboBox = make<QComboBox>(start, "start_meas_ComboBox");
    start_meas_ComboBox->addItems({translated("start_immediately", "immediately when writing config"),
                                   translated("start_certain", "certain date and time")});
    date_lbl = makeLabel(start, "date_lbl", translated("date", "Date"));
    start_date = make<QDateEdit>(start, "start_date");
    SetUpDatePicker(start_date);
    time_lbl = makeLabel(start, "time_lbl", translated("time", "Time"));
    start_time = make<QTimeEdit>(start, "start_time");
    SetUpTimePicker(start_time);
    // Read once and used for both fields. With two readings around midnight, the date could come
    // from 23:59 of one day and the time from 00:00 of the next, a whole day off.
    const QDateTime now = QDateTime::currentDateTime();
    start_date->setDate(now.date());
    // Seconds are dropped: 14:37:52 is shown as 14:37:00.
    start_time->setTime(QTime(now.time().hour(), now.time().minute()));
    // A refused date or time names its field by these.
    date_lbl->setBuddy(start_date);
    time_lbl->setBuddy(start_time);
    set_strt_time_btn = makeButton<QPushButton>(start, "set_strt_time_btn", translated("now", "now"));
    // Hidden at first. Each change of the date or time calls show_start_warning, whether the user
    // or the program made it.
    warn_time = makeLabel(start, "warn_time", translated("warn_time", "StartTime is in the past !"));
    warn_time->setStyleSheet(QStringLiteral("background-color: yellow; padding: 2px"));
    warn_time->hide();
    hand_start_check_simple_logging =
        makeButton<QCheckBox>(start, "hand_start_check_simple_logging", translated("hand_start", "Manual Start"));
    hand_start_img = make<QLabel>(start, "hand_start_img");
    // Holds the delay check box and its time together, so that hiding or disabling this one widget
    // covers both.
    hand_start_panel = make<QWidget>(start, "hand_start_panel");
    auto* hp = new QHBoxLayout(hand_start_panel);
    hp->setContentsMargins(0, 0, 0, 0);
    enable_delay_check_simple_logging =
        makeButton<QCheckBox>(hand_start_panel, "enable_delay_check_simple_logging", translated("enable_delay", "Enable Delay"));
    hand_start_delay_simple_logging = make<QTimeEdit>(hand_start_panel, "hand_start_delay_simple_logging");
    SetUpTimePicker(hand_start_delay_simple_logging);
    hand_start_delay_simple_logging->setTime(QTime(0, 5, 0));
    // The time edit has no label of its own, so a screen reader is given the caption of the check
    // box in front of it. The text is copied once: a caption changed later has to be set here as
    // well.
    hand_start_delay_simple_logging->setAccessibleName(enable_delay_check_simple_logging->text());
    hp->addWidget(enable_delay_check_simple_logging);
    hp->addWidget(hand_start_delay_simple_logging);
    s->addWidget(start_meas_ComboBox, 0, 0, 1, 3);
    s->addWidget(date_lbl, 1, 0);
    s->addWidget(start_date, 1, 1);
    // Covers rows 1 and 2, since the button belongs to both the date and the time beside it.
    s->addWidget(set_strt_time_btn, 1, 2, 2, 1);
    s->addWidget(time_lbl, 2, 0);
    s->addWidget(start_time, 2, 1);
    s->addWidget(warn_time, 3, 0, 1, 3);
    s->addWidget(hand_start_check_simple_logging, 4, 0);
    s->addWidget(hand_start_panel, 4, 1, 1, 2);
    page->addWidget(start, 0, 0);

    fxed_interval_box = makeGroup(simple_tab, "fxed_interval_box", translated("fxed_interval_box", "Measure Intervall"));
    auto* f = new QGridLayout(fxed_interval_box);
    Fix_saveInterval_check = makeButton<QCheckBox>(fxed_interval_box, "Fix_saveInterval_check",
                                                   translated("Fix_saveInterval_check", "Use fixed save Intervall"));
    // The slider offers the presets, while the frame below it holds the interval itself, days
    // included. A move of the slider runs fixedintervall_trackerChange; a change in the frame runs
    // show_max_recording_time.
    fixedintervall_tracker = makeTracker(fxed_interval_box, "fixedintervall_tracker", trackerMax);
    fixed_intervall = makeFrame(fxed_interval_box, "fixed_intervall", true);
    d_label = makeLabel(fxed_interval_box, "d_label", translated("days", "days"));
    f->addWidget(Fix_saveInterval_check, 0, 0, 1, 2);
    f->addWidget(fixedintervall_tracker, 1, 0, 1, 2);
    f->addWidget(fixed_intervall, 2, 0);
    f->addWidget(d_label, 2, 1);
    page->addWidget(fxed_interval_box, 1, 0);

    synch_clock_check = makeButton<QCheckBox>(simple_tab, "synch_clock_check",
                                              translated("synch_clock_check", "adjust device clock according PC  clock"));
    page->addWidget(synch_clock_check, 2, 0);

    dev_mem_group = makeGroup(simple_tab, "dev_mem_group", translated("dev_mem_group", "Device Memory"));
    auto* m = new QVBoxLayout(dev_mem_group);
    mem_endless = makeButton<QRadioButton>(dev_mem_group, "dev_mem_group_0",
                                           translated("mem_endless", "endless (circular memory)"));
    mem_linear = makeButton<QRadioButton>(dev_mem_group, "dev_mem_group_1",
                                          translated("mem_linear", "linear (record stops at end of memory)"));
    // Radio buttons with the same parent exclude each other in Qt. With one checked from the
    // start, the user can change the choice but not clear it.
    mem_endless->setChecked(true);
    m->addWidget(mem_endless);
    m->addWidget(mem_linear);
    page->addWidget(dev_mem_group, 3, 0);

    logging_mode_group = makeGroup(simple_tab, "logging_mode_group", translated("logging_mode_group", "Logging Mode"));
    auto* lm = new QHBoxLayout(logging_mode_group);
    // These two have another parent than the memory buttons, so choosing a mode leaves the memory
    // choice alone. Putting all four in one group box would tie them together.
    normal_mode = makeButton<QRadioButton>(logging_mode_group, "normal_mode", translated("normal_mode", "Standard"));
    table_mode = makeButton<QRadioButton>(logging_mode_group, "table_mode", translated("table_mode", "Logging Table"));
    normal_mode->setChecked(true);
    lm->addWidget(normal_mode);
    lm->addWidget(table_mode);
    page->addWidget(logging_mode_group, 4, 0);

    channel_group_box2 = makeGroup(simple_tab, "channel_group_box2", translated("channel_group_box2", "Channels"));
    // The box gets no layout or content here. The minimum width keeps room for the channels while
    // it is still empty.
    channel_group_box2->setMinimumWidth(220);
    page->addWidget(channel_group_box2, 0, 1, 3, 1);

    rain_catcher_group = makeGroup(simple_tab, "rain_catcher_group",
                                   translated("rain_catcher_group", "RainCatcher Measuring Cup"));
    auto* r = new QGridLayout(rain_catcher_group);
    // Row 0 is the 0.1 mm cup, row 1 the 0.2 mm cup and row 2 the custom size, which is typed into
    // the edit below.
    cup_list = make<QListWidget>(rain_catcher_group, "cup_list");
    cup_list->addItems({translated("cup_standard", "0.1 mm (Standard)"), QStringLiteral("0.2 mm"),
                        translated("cup_custom", "Custom Size")});
    // Chosen before the list is connected, so cup_listClick does not run for it; the constructor
    // calls show_cup_choice instead.
    cup_list->setCurrentRow(0);
    cup_list->setMaximumHeight(64);
    cust_cup_lbl = makeLabel(rain_catcher_group, "cust_cup_lbl", translated("cust_cup_lbl", "Custom Size (mm)"));
    cust_cup_size_ed = make<QLineEdit>(rain_catcher_group, "cust_cup_size_ed");
    // Filters key presses for an unsigned decimal number. It does not replace the check of the
    // finished text, which is made when editing ends.
    input_fields::attach(cust_cup_size_ed, input_fields::unsigned_decimal_KeyPress);
    r->addWidget(cup_list, 0, 0, 1, 2);
    r->addWidget(cust_cup_lbl, 1, 0);
    r->addWidget(cust_cup_size_ed, 1, 1);
    rain_catcher_group->hide();
    page->addWidget(rain_catcher_group, 3, 1);

    write_4_btn = makeButton<QPushButton>(simple_tab, "write_4_btn", translated("write_config", "Write Configuration"));
    page->addWidget(write_4_btn, 5, 1, Qt::AlignRight);
    // Row 6 is empty and takes the spare height, so the groups stay together at the top.
    page->setRowStretch(6, 1);
}

// One grid of four columns. Rows 0 to 3 take the event type, trigger channel and the two values
// across the full width; below them the detection interval uses columns 0 and 1 and the recording
// interval columns 2 and 3; the mean value closes it in row 9.
void TProgramming_Pages::buildEventPage()
{
    auto* page = new QVBoxLayout(event_log_tab);
    enable_eventcontrol = makeButton<QCheckBox>(event_log_tab, "enable_eventcontrol",
                                                translated("enable_eventcontrol", "Enable event controlled logging"));
    page->addWidget(enable_eventcontrol);

    event_detection_group = makeGroup(event_log_tab, "event_detection_group", translated("event_detection_group", "Event Handling"));
    auto* g = new QGridLayout(event_detection_group);
    // Closer rows leave the room of the dot lines under the two interval bars.
    g->setVerticalSpacing(4);
    QWidget* p = event_detection_group;
    event_lbl = makeLabel(p, "event_lbl", translated("event_lbl", "Event Type"));
    event_type_combo = make<QComboBox>(p, "event_type_combo");
    event_type_combo->addItems(items(eventTypes, config_record::eventTypeCount));
    trigger_CH_lbl = makeLabel(p, "trigger_CH_lbl", translated("trigger_CH_lbl", "Trigger Channel"));
    // Left without entries here. Its handler is bound to `activated`, so filling the box by
    // program later does not count as a choice by the user.
    trigger_CH_Combo = make<QComboBox>(p, "trigger_CH_Combo");
    valu1_lbl = makeLabel(p, "valu1_lbl", translated("valu1_lbl", "Value 1"));
    valu1_ed = makeValueEdit(p, "valu1_ed");
    unit_val_1 = makeLabel(p, "unit_val_1", {});
    valu2_lbl = makeLabel(p, "valu2_lbl", translated("valu2_lbl", "Value 2"));
    valu2_ed = makeValueEdit(p, "valu2_ed");
    unit_val_2 = makeLabel(p, "unit_val_2", {});
    pic_A = makeLabel(p, "pic_A", {});
    pic_B = makeLabel(p, "pic_B", {});
    explain_event_btn = makeButton<QPushButton>(p, "explain_event_btn", translated("explain_event_btn", "Explanation"));
    g->addWidget(event_lbl, 0, 0);
    g->addWidget(event_type_combo, 0, 1, 1, 2);
    g->addWidget(explain_event_btn, 0, 3);
    g->addWidget(trigger_CH_lbl, 1, 0);
    g->addWidget(trigger_CH_Combo, 1, 1, 1, 2);
    g->addWidget(valu1_lbl, 2, 0);
    g->addWidget(valu1_ed, 2, 1);
    g->addWidget(unit_val_1, 2, 2);
    g->addWidget(pic_A, 2, 3);
    g->addWidget(valu2_lbl, 3, 0);
    g->addWidget(valu2_ed, 3, 1);
    g->addWidget(unit_val_2, 3, 2);
    g->addWidget(pic_B, 3, 3);

    Event_Detection_Intervall_Lbl = makeLabel(p, "Event_Detection_Intervall_Lbl",
                                              translated("Event_Detection_Intervall_Lbl", "Event Detection Intervall"));
    // This slider and the recording one below end at the same preset, and both frames are built
    // without days, unlike the fixed interval on the simple page.
    eventdetect_intervall_tracker = makeTracker(p, "eventdetect_intervall_tracker", eventTrackerMax);
    event_detect_intervall = makeFrame(p, "event_detect_intervall", false);
    g->addWidget(Event_Detection_Intervall_Lbl, 4, 0, 1, 2);
    g->addWidget(eventdetect_intervall_tracker, 5, 0, 1, 2);
    g->addWidget(event_detect_intervall, 6, 0, 1, 2);

    enable_rec_intervall_check = makeButton<QCheckBox>(
        p, "enable_rec_intervall_check", translated("enable_rec_intervall_check", "Enable  Recording Intervall after Event"));
    rec_event_lbl = makeLabel(p, "rec_event_lbl", translated("rec_event_lbl", "Recording Intervall after Event"));
    recording_intervall_tracker = makeTracker(p, "recording_intervall_tracker", eventTrackerMax);
    recording_intervall = makeFrame(p, "recording_intervall", false);
    // The two equal stretches put the marks at the left end, in the middle and at the right end of
    // the slider. They are fixed texts, not computed from the presets, so a change of the presets
    // has to be matched here.
    auto* scale = new QHBoxLayout;
    s_lbl2 = makeLabel(p, "s_lbl2", QStringLiteral("1s"));
    m_lbl2 = makeLabel(p, "m_lbl2", QStringLiteral("1m"));
    h_lbl2 = makeLabel(p, "h_lbl2", QStringLiteral("1h"));
    scale->addWidget(s_lbl2);
    scale->addStretch(1);
    scale->addWidget(m_lbl2);
    scale->addStretch(1);
    scale->addWidget(h_lbl2);
    g->addWidget(enable_rec_intervall_check, 4, 2, 1, 2);
    g->addWidget(rec_event_lbl, 5, 2, 1, 2);
    g->addWidget(recording_intervall_tracker, 6, 2, 1, 2);
    g->addLayout(scale, 7, 2, 1, 2);
    g->addWidget(recording_intervall, 8, 2, 1, 2);

    meanvalue_Group = makeGroup(p, "meanvalue_Group", translated("meanvalue_Group", "Mean Value"));
    auto* mean = new QHBoxLayout(meanvalue_Group);
    mean_value_spinED = make<TSpinEdit>(meanvalue_Group, "mean_value_spinED");
    mean_value_spinED->setRange(1, meanMax);
    mean_value_lbl = makeLabel(meanvalue_Group, "mean_value_lbl", {});
    mean->addWidget(mean_value_spinED);
    mean->addWidget(mean_value_lbl, 1);
    g->addWidget(meanvalue_Group, 9, 0, 1, 4);
    page->addWidget(event_detection_group);

    write_2_btn = makeButton<QPushButton>(event_log_tab, "write_2_btn", translated("write_config", "Write Configuration"));
    page->addWidget(write_2_btn, 0, Qt::AlignRight);
    page->addStretch(1);
    show_mean_value_hint(0);
}

// The standard group and the overstort group stand side by side in row 2, with the schema picture
// in a third column. Offset, density and the trigger values in the overstort group are second
// edits for values that also have an edit elsewhere; connectHandlers binds both to the same page
// value.
void TProgramming_Pages::buildWaterLevelPage()
{
    auto* page = new QGridLayout(WL_config_tab);
    wl_config_check = makeButton<QCheckBox>(WL_config_tab, "wl_config_check",
                                            translated("wl_config_check", "Enable WaterLevel Configuration"));
    page->addWidget(wl_config_check, 0, 0, 1, 2);

    conversion_GroupBox = makeGroup(WL_config_tab, "conversion_GroupBox", translated("conversion_GroupBox", "Conversion to"));
    auto* c = new QHBoxLayout(conversion_GroupBox);
    conversion_combo = make<QComboBox>(conversion_GroupBox, "conversion_combo");
    // The 4 has to match the number of entries in `conversions`. The box must be filled before the
    // pictures below are chosen: an empty box has index -1, a filled one starts at 0.
    conversion_combo->addItems(items(conversions, 4));
    waterlevel_graf_btn = makeButton<QPushButton>(conversion_GroupBox, "waterlevel_graf_btn",
                                                  translated("waterlevel_graf_btn", "show waterlevel graph"));
    c->addWidget(conversion_combo, 1);
    c->addWidget(waterlevel_graf_btn);
    page->addWidget(conversion_GroupBox, 1, 0, 1, 2);

    standard_WL_group = makeGroup(WL_config_tab, "standard_WL_group",
                                  translated("standard_WL_group", "Standard Waterlevel Configuration"));
    auto* s = new QGridLayout(standard_WL_group);
    // `p` is the parent of the controls that follow and is switched to overstort_group further
    // down. A line moved across that switch ends up in the other group.
    QWidget* p = standard_WL_group;
    install_length_B_lbl = makeLabel(p, "install_length_B_lbl", translated("install_length_B_lbl", "Installation Length (B)"));
    length_B_ed = makeValueEdit(p, "length_B_ed");
    unit_length_B = makeLabel(p, "unit_length_B", {});
    height_A_lbl = makeLabel(p, "height_A_lbl", translated("height_A_lbl", "Height of wellhead above sea level (A)"));
    height_A_ed = makeValueEdit(p, "height_A_ed");
    unit_height_A = makeLabel(p, "unit_height_A", {});
    offset_lbl = makeLabel(p, "offset_lbl", translated("offset_lbl", "Offset"));
    offset_ed = makeValueEdit(p, "offset_ed");
    offset_unit = makeLabel(p, "offset_unit", {});
    density_lbl = makeLabel(p, "density_lbl", translated("density_lbl", "Density"));
    density_ed = makeValueEdit(p, "density_ed");
    density_unit = makeLabel(p, "density_unit", QStringLiteral(" (kg/m^3)"));
    // One inner array per grid row: label, edit, unit. The loop uses the indices as row and
    // column, so the density edit, entry 1 of row 3, lands in cell (3, 1).
    const std::array<std::array<QWidget*, 3>, 4> rows{{{install_length_B_lbl, length_B_ed, unit_length_B},
                                                       {height_A_lbl, height_A_ed, unit_height_A},
                                                       {offset_lbl, offset_ed, offset_unit},
                                                       {density_lbl, density_ed, density_unit}}};
    for (int r = 0; r < int(rows.size()); ++r)
        for (int k = 0; k < 3; ++k)
            s->addWidget(rows[std::size_t(r)][std::size_t(k)], r, k);
    formula_img = make<QLabel>(p, "formula_img");
    formula_img->setMinimumSize(280, 56);
    // rows.size() is 4, the first free row below the values. A further row in the table moves the
    // picture down by itself.
    s->addWidget(formula_img, int(rows.size()), 0, 1, 3, Qt::AlignLeft);
    formula_img->setPixmap(wl_formula_picture(conversion_combo->currentIndex()));
    page->addWidget(standard_WL_group, 2, 0);

    overstort_group = makeGroup(WL_config_tab, "overstort_group", translated("overstort_group", "Overstort Calculation"));
    auto* o = new QGridLayout(overstort_group);
    p = overstort_group;
    Formfactor_lbl = makeLabel(p, "Formfactor_lbl", translated("Formfactor_lbl", "Form Factor"));
    formfactor_combo = make<QComboBox>(p, "formfactor_combo");
    formfactor_combo->addItems(wl_form_factor_items());
    form_factor_ed = makeValueEdit(p, "form_factor_ed");
    form_width_lbl = makeLabel(p, "form_width_lbl", translated("form_width_lbl", "Form Width (b)"));
    form_widt_ed = makeValueEdit(p, "form_widt_ed");
    unit_form_width = makeLabel(p, "unit_form_width", {});
    event_type_combo2 = make<QComboBox>(p, "event_type_combo2");
    // Filled from the same list as the event type box of the event page, so that an index means
    // the same type in both.
    event_type_combo2->addItems(items(eventTypes, config_record::eventTypeCount));
    trigger_CH_Combo2 = make<QComboBox>(p, "trigger_CH_Combo2");
    valu1_lbl_2 = makeLabel(p, "valu1_lbl_2", translated("valu1_lbl", "Value 1"));
    valu1_ed_2 = makeValueEdit(p, "valu1_ed_2");
    unit_val_1_2 = makeLabel(p, "unit_val_1_2", {});
    valu2_lbl_2 = makeLabel(p, "valu2_lbl_2", translated("valu2_lbl", "Value 2"));
    valu2_ed_2 = makeValueEdit(p, "valu2_ed_2");
    unit_val_2_2 = makeLabel(p, "unit_val_2_2", {});
    valu3_lbl = makeLabel(p, "valu3_lbl", translated("valu3_lbl", "Value 3"));
    valu3_ed = makeValueEdit(p, "valu3_ed");
    unit_val_3 = makeLabel(p, "unit_val_3", {});
    offset_ed2 = makeValueEdit(p, "offset_ed2");
    density_ed2 = makeValueEdit(p, "density_ed2");
    o->addWidget(Formfactor_lbl, 0, 0);
    o->addWidget(formfactor_combo, 0, 1);
    o->addWidget(form_factor_ed, 0, 2);
    form_Image = make<QLabel>(p, "form_Image");
    // A fixed size keeps the rows beside the picture in place whichever form is shown.
    form_Image->setFixedSize(97, 105);
    o->addWidget(form_Image, 0, 3, 3, 1, Qt::AlignTop);
    o->addWidget(form_width_lbl, 1, 0);
    o->addWidget(form_widt_ed, 1, 1);
    o->addWidget(unit_form_width, 1, 2);
    o->addWidget(event_type_combo2, 2, 0, 1, 2);
    o->addWidget(trigger_CH_Combo2, 2, 2);
    const std::array<std::array<QWidget*, 3>, 3> values{{{valu1_lbl_2, valu1_ed_2, unit_val_1_2},
                                                         {valu2_lbl_2, valu2_ed_2, unit_val_2_2},
                                                         {valu3_lbl, valu3_ed, unit_val_3}}};
    // The trigger values start below the form and event type rows, hence the 3: r = 0, 1, 2 gives
    // rows 3, 4 and 5. Offset, density and the help button follow with fixed rows 6 to 8, so a
    // further value here needs those moved too.
    for (int r = 0; r < int(values.size()); ++r)
        for (int k = 0; k < 3; ++k)
            o->addWidget(values[std::size_t(r)][std::size_t(k)], 3 + r, k);
    // This caption is not kept in a member; later code can reach it only through its object name.
    // The same holds for the density caption below.
    o->addWidget(makeLabel(p, "offset_lbl2", translated("offset_lbl", "Offset")), 6, 0);
    o->addWidget(offset_ed2, 6, 1);
    // Creates the unit label, stores it in the member and places it, all in one expression.
    o->addWidget(offset_unit2 = makeLabel(p, "offset_unit2", {}), 6, 2);
    o->addWidget(makeLabel(p, "density_lbl2", translated("density_lbl", "Density")), 7, 0);
    o->addWidget(density_ed2, 7, 1);
    // Copies the text of the unit label in the standard group, which must therefore be built
    // first.
    o->addWidget(density_unit2 = makeLabel(p, "density_unit2", density_unit->text()), 7, 2);
    overstort_help_btn = makeButton<QPushButton>(p, "overstort_help_btn", translated("explanation", "Explanation"));
    o->addWidget(overstort_help_btn, 8, 2);
    page->addWidget(overstort_group, 2, 1);
    // Stays out of sight at first, in line with the conversion box, which starts at index 0 and
    // not at the overstort entry.
    overstort_group->hide();

    wl_img = wl_schema_panel(WL_config_tab, translated("Reference Level", "Reference Level"),
                             translated("Water Surface", "Water Surface"), translated("Sea Level", "Sea Level"));
    // The picture depends on the device kind flag as well as on the conversion, so it has to be
    // chosen anew when either of them changes.
    wl_img->setPixmap(wl_schema_picture(f_is_wez_40AB, conversion_combo->currentIndex()));
    page->addWidget(wl_img, 1, 2, 3, 1, Qt::AlignTop);

    write_3_btn = makeButton<QPushButton>(WL_config_tab, "write_3_btn", translated("write_config", "Write Configuration"));
    page->addWidget(write_3_btn, 3, 1, Qt::AlignRight);
    page->setRowStretch(4, 1);
}

// The choice of signal matters. currentIndexChanged, currentRowChanged and valueChanged also come
// when the program sets a value; `clicked` and `activated` come only from the user. Code that sets
// a check box or a trigger channel therefore has to call the matching handler itself, while
// setting the event type or a slider runs it by itself, provided the value really changes.
void TProgramming_Pages::connectHandlers()
{
    // Takes a control, its signal and a function without parameters, and passes them to bind. The
    // signal's own arguments are dropped, so a handler that needs the new value reads it from the
    // control.
    const auto on = [this](auto* sender, auto signal, std::function<void()> fn) { bind(sender, signal, std::move(fn)); };
    on(dev_page_control, &QTabWidget::currentChanged, [this] { dev_page_controlChange(); });
    on(edit_dev_ID, &QPushButton::clicked, [this] { edit_dev_IDClick(); });
    on(start_meas_ComboBox, &QComboBox::currentIndexChanged, [this] { start_meas_ComboBoxChange(); });
    on(start_date, &QDateEdit::dateChanged, [this] { show_start_warning(); });
    on(start_time, &QTimeEdit::timeChanged, [this] { show_start_warning(); });
    on(set_strt_time_btn, &QPushButton::clicked, [this] { set_strt_time_btnClick(); });
    on(Fix_saveInterval_check, &QCheckBox::clicked, [this] { Fix_saveInterval_checkClick(); });
    // `clicked` comes after the box has changed, so isChecked() already gives the state the user
    // wants.
    on(synch_clock_check, &QCheckBox::clicked, [this] { user_sync_clock(synch_clock_check->isChecked()); });
    on(fixedintervall_tracker, &QSlider::valueChanged, [this] { fixedintervall_trackerChange(); });
    on(fixed_intervall, &TOrveltTimeFrame::OnChange, [this] { show_max_recording_time(); });
    on(enable_eventcontrol, &QCheckBox::clicked, [this] { enable_eventcontrolClick(); });
    on(enable_rec_intervall_check, &QCheckBox::clicked, [this] { enable_rec_intervall_checkClick(); });
    on(eventdetect_intervall_tracker, &QSlider::valueChanged, [this] { eventdetect_intervall_trackerChange(); });
    on(recording_intervall_tracker, &QSlider::valueChanged, [this] { recording_intervall_trackerChange(); });
    on(event_type_combo, &QComboBox::currentIndexChanged, [this] { event_type_comboChange(); });
    // The box is passed along because the same method serves to adapt the controls to whichever
    // event type box it is given; the constructor calls it in the same way.
    on(event_type_combo2, &QComboBox::currentIndexChanged, [this] { adapt_event_controls_to_type(event_type_combo2); });
    // `activated` also comes when the user picks the entry that is already selected, so the
    // handler must cope with an unchanged channel.
    on(trigger_CH_Combo, &QComboBox::activated, [this] { trigger_CH_ComboChange(trigger_CH_Combo); });
    on(trigger_CH_Combo2, &QComboBox::activated, [this] { trigger_CH_ComboChange(trigger_CH_Combo2); });
    // Thirteen edits for nine values: Trigger1, Trigger2, Offset and Density each have two, one
    // per place where they are shown. An edit left out of this table would show a text but not be
    // tied to its value.
    const std::pair<QLineEdit*, TPageValue> bound[] = {
        {valu1_ed, TPageValue::Trigger1},     {valu1_ed_2, TPageValue::Trigger1}, {valu2_ed, TPageValue::Trigger2},
        {valu2_ed_2, TPageValue::Trigger2},   {valu3_ed, TPageValue::Value3},     {length_B_ed, TPageValue::LengthB},
        {height_A_ed, TPageValue::HeightA},   {offset_ed, TPageValue::Offset},    {offset_ed2, TPageValue::Offset},
        {density_ed, TPageValue::Density},    {density_ed2, TPageValue::Density}, {form_factor_ed, TPageValue::FormFactor},
        {form_widt_ed, TPageValue::FormWidth}};
    for (const auto& [edit, value] : bound)
        bind_value_edit(edit, value);
    on(cup_list, &QListWidget::currentRowChanged, [this] { cup_listClick(); });
    // Comes on Enter or when the edit loses the focus, not on each key, so a half-typed number is
    // not refused. The handler for the size runs first; the text is then read again from the edit,
    // so the check sees what is left there.
    on(cust_cup_size_ed, &QLineEdit::editingFinished, [this] {
        cust_cup_size_edExit();
        // Online measurement goes on counting with the last size: the user is told, not left to find out.
        const QString text = cust_cup_size_ed->text().trimmed();
        // An empty edit passes without a message; only a text that is there but cannot be read as
        // a number is refused, under the caption of the edit.
        if (!text.isEmpty() && !EditValue(text))
            platform::messageBox(this, translated("ERROR", "ERROR"), EditRefusal(cust_cup_lbl->text(), text),
                                 platform::PromptIcon::Error);
    });
    on(wl_config_check, &QCheckBox::clicked, [this] { wl_config_checkClick(); });
    on(conversion_combo, &QComboBox::activated, [this] { conversion_comboChange(); });
    on(formfactor_combo, &QComboBox::activated, [this] { formfactor_comboChange(); });
    // The write buttons of the three pages run the same handler, which is not told which one was
    // pressed.
    for (QPushButton* b : {write_2_btn, write_3_btn, write_4_btn})
        on(b, &QPushButton::clicked, [this] { writeconfiguration1Click(); });
    // This window is created and kept by the pages themselves, and it is refused while the density
    // text cannot be read. The two below are opened through the host; for the graph, empty edits
    // are first given their defaults, such as 0 for the offset.
    on(explain_event_btn, &QPushButton::clicked, [this] { explain_event_btnClick(); });
    on(waterlevel_graf_btn, &QPushButton::clicked, [this] { waterlevel_graf_btnClick(); });
    on(overstort_help_btn, &QPushButton::clicked, [this] { overstort_help_btnClick(); });
}
