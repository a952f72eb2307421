// The programming pages' handlers and the fillers that show a device's
// configuration on them.

#include "programming/programming_pages.h"
#include "programming/day_time.h"
#include "programming/event_explanation.h"

#include "programming/programming_host.h"

#include "core/FormatSettings.h"
#include "core/date_picker.h"
#include "core/input_fields.h"
#include "core/IniHandler.h"
#include "core/OrveltTimeFrame.h"
#include "programming/texts.h"
#include "core/logFile.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "data/wl_pictures.h"
#include "device/Channel_List_Observer.h"
#include "device/Device_Handler.h"
#include "platform/program_folder.h"
#include "platform/prompt.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include <algorithm>
#include <utility>
#include <bit>
#include <cmath>

using namespace config_record;
using day_time::secondsPerDay;

namespace {

// Seven significant digits keep float rounding out of sight: 0.1 held as a float is about
// 0.10000000149, and at seven digits a plain count of that size reads 0.1 again.
constexpr int pageValuePrecision = 7;
constexpr int densityPrecision = 8, densityDecimals = 3;
// Used for values handed over from a hand measurement. It is wider than the page precision, so
// there it is the length unit's decimals, not the digit count, that normally decide the rounding.
constexpr int handBackPrecision = 12;
constexpr int cupPrecision = 8, cupDecimals = 2;
constexpr int intervalDots = 16;
const QColor hintRed(255, 0, 0);
// The event filter of the identity edit swallows these eight characters. The hint in
// identity_key_refused spells out the same eight, so a change here needs the same change there.
const QString identityRefused = QStringLiteral("*/:<>?\\|");
// Indexed by event type. Entry 0 is not loaded, because adapt_event_controls_to_type asks for a
// picture only from type 1 up to eventTypeCount - 1. A new event type therefore needs an entry
// here.
const char* const eventPictures[] = {"", "1_B.bmp", "2.bmp", "3.bmp", "4.bmp"};


void log(TCategory cat, const QString& text)
{
    TLogFile::getInstance().addEvent(cat, lNormal, text);
}

// A picture that cannot be loaded gives a null pixmap, so the label it is set on stays blank and
// no error is raised.
QPixmap picture(const QString& name)
{
    return QPixmap(platform::programFolder() + QStringLiteral("/img/") + name);
}

// Disabled value edits and lists read as greyed, as the other windows show them.
void setActive(QWidget* w, bool on)
{
    w->setEnabled(on);
    // Setting a style sheet polishes the widget again even when it is the same: the pages set
    // these at every table of contents, on controls that mostly keep their state.
    const QString look = on ? QString() : QStringLiteral("background-color: palette(button); color: palette(mid)");
    if (w->styleSheet() != look)
        w->setStyleSheet(look);
}

// Whole days are dropped before the conversion, which also keeps the number inside int: 90000
// seconds leave 3600 and give 01:00:00.
QTime qtimeOf(std::uint32_t seconds)
{
    return QTime(0, 0).addSecs(int(seconds % secondsPerDay));
}

} // namespace

// This is the pages' own set-up, not the record of the device handler. What the handlers change
// here stays on the pages until it is written to the logger; take_logger_setup overwrites it.
T_Device& TProgramming_Pages::device()
{
    return *f_setup;
}

// The channel is found by the text shown in the list, so the entries must be names that
// T_Channel_names knows. An empty list or no selection gives -1.
int TProgramming_Pages::trigger_channel(const QComboBox* combo) const
{
    if (combo->currentText().isEmpty())
        return -1;
    return T_Channel_names::getInstance().get_chindex_by_name(combo->currentText());
}

void TProgramming_Pages::fill_trigger_channels(const QStringList& short_names)
{
    // A channel chosen on the pages stays chosen while the logger still has it: it is part of the set-up.
    for (QComboBox* c : {trigger_CH_Combo, trigger_CH_Combo2}) {
        // Refilling the list changes its current entry several times. With the signals held back,
        // no change handler runs on a half-filled list; the block ends with each turn of the loop.
        const QSignalBlocker block(c);
        const QString chosen = c->currentText();
        c->clear();
        c->addItems(short_names);
        // If the channel is gone, findText gives -1 and the entry that addItems left selected
        // stands. No signal reports that, so units and values must be refreshed by whoever refills
        // the lists.
        if (const int i = c->findText(chosen); i >= 0)
            c->setCurrentIndex(i);
    }
}

void TProgramming_Pages::set_interval_frame(TOrveltTimeFrame* frame, std::uint32_t seconds)
{
    frame->set_zeit_longword(seconds);
}

// ---- filling the pages ------------------------------------------------------

void TProgramming_Pages::take_logger_setup()
{
    // Texts typed in mWs belong to the set-up being replaced. If they were kept, the next density
    // change would write them over the trigger values just read.
    f_typed_in_mws.clear();
    *f_setup = f_host.device_handler().device();
    ++f_setup_taken;
    f_clock_off = false;
}

// The order matters. The set-up is taken first, because the fillers after it read that copy. The
// schema picture sets f_is_wez_40AB, which the water-level filler uses, and the water-level filler
// runs after event logging because an overflow conversion switches event control on, which
// show_event_logging would otherwise reset.
void TProgramming_Pages::refresh_from_device()
{
    take_logger_setup();
    // The earlier state is put back at the end instead of false, so this can run inside a caller
    // that already has the trackbars silenced.
    const bool ignored = ignore_trackbar;
    ignore_trackbar = true;
    show_rain_catcher_cup();
    show_device_memory();
    show_sync_clock();
    show_fixed_interval();
    show_record_start_time();
    show_event_logging();
    calculate_trigger_values(trigger_CH_Combo);
    show_device_identity();
    show_device_comment();
    show_wl_schema_picture();
    show_wl_configuration();
    reset_interval_trackers();
    ignore_trackbar = ignored;
}

void TProgramming_Pages::show_device_memory()
{
    const T_Device& d = device();
    (d.Ringbuffer ? mem_endless : mem_linear)->setChecked(true);
    // The size is worked out from the first and last physical page of the set-up, the same way
    // show_max_recording_time does it.
    mem_size_lbl->setText(QString::number(memory_mbit(d.first_physical_Page, d.last_physical_Page)) +
                          QStringLiteral(" MBit"));
}

void TProgramming_Pages::show_startup_defaults()
{
    start_meas_ComboBox->setCurrentIndex(startCertain);
    start_date->setDate(FromTDateTime(f_now()).date());
    show_start_warning();
    enable_eventcontrol->setChecked(false);
    // Called directly because setChecked sends no signal when the box is already unticked, and the
    // controls have to be switched off in that case too.
    enable_event_controls(false);
    event_type_combo->setCurrentIndex(0);
    // Both tabs stay hidden until a set-up that uses them is shown: show_event_logging brings back
    // the first for a RecordModus of 2 or more, show_wl_configuration the second for a water-level
    // mark.
    for (QWidget* page : {event_log_tab, WL_config_tab})
        dev_page_control->setTabVisible(dev_page_control->indexOf(page), false);
}

void TProgramming_Pages::show_sync_clock()
{
    synch_clock_check->setChecked(device().syncClock);
}

void TProgramming_Pages::show_clock_off()
{
    // Set before the early returns below, so the finding is kept even when the tick is left alone.
    f_clock_off = true;
    // The tick is given once per reading: the user's untick stands until the logger is read on request.
    if (!f_clock_unticked_for.isEmpty() && f_clock_unticked_for == f_shown_logger)
        return;
    // Pages held while the wizard runs come back with the tick: a cancelled wizard write keeps it.
    if (f_held_pages)
        f_held_pages->sync_clock = true;
    // With the tick already set there is nothing to change, and f_shown_setup must keep its state
    // so that other unwritten changes still count as such.
    if (f_setup->syncClock)
        return;
    // Asked before the tick is set. Afterwards the pages would differ from the base because of the
    // tick itself, and holds_unwritten_setup could no longer tell the user's changes from the
    // program's.
    const bool own = f_shown_base && !holds_unwritten_setup();
    set_sync_clock(true);
    // The program's tick is no set-up of the user's: a later table of contents asks nothing for it.
    if (own)
        f_shown_setup = held_setup(*f_shown_base);
}

// An untick is remembered together with the logger it was made for, and show_clock_off then leaves
// that logger alone. Ticking the box again clears the memory.
void TProgramming_Pages::user_sync_clock(bool on)
{
    f_setup->syncClock = on;
    f_clock_unticked_for = on ? QString() : f_shown_logger;
}

// Writes the record as well as the box, so the record is right even when the box already has that
// state and sends no signal.
void TProgramming_Pages::set_sync_clock(bool on)
{
    f_setup->syncClock = on;
    synch_clock_check->setChecked(on);
}

void TProgramming_Pages::show_fixed_interval()
{
    const T_Device& d = device();
    // Bit 0 of RecordModus is the fixed interval, while a value of 2 or more means event logging,
    // so the two can go together: 3 ticks this box and also opens the event page.
    Fix_saveInterval_check->setChecked(d.RecordModus & 1);
    // Days can be entered only where babVersion0310 is set. Otherwise the day part is also put
    // back to 0 below, after the counter has been spread over the fields.
    fixed_intervall->set_day_enabled(d.babVersion0310);
    d_label->setEnabled(d.babVersion0310);
    fixed_intervall->set_zeit_longword(d.RecFixCounter);
    if (!d.babVersion0310)
        fixed_intervall->set_tage(0);
    // Run by hand because setChecked is silent when the tick does not change, and the interval
    // fields must match the box in both cases.
    Fix_saveInterval_checkClick();
}

void TProgramming_Pages::show_record_start_time()
{
    const T_Device& d = device();
    // A start time of 0 means that no moment is set: the list goes to entry 0, and date and time
    // keep what they showed before.
    if (d.RecordStartTime != 0) {
        const QDateTime at = FromTDateTime(YDateTime::GsmTimeToDateTime(d.RecordStartTime));
        start_date->setDate(at.date());
        start_time->setTime(at.time());
        start_meas_ComboBox->setCurrentIndex(1);
    } else {
        start_meas_ComboBox->setCurrentIndex(0);
    }
    // Called after date, time and list are all in place, since it enables the fields and judges
    // from the three together whether the start lies in the past.
    start_meas_ComboBoxChange();
}

// Clears the event controls first, then fills them in the order they depend on each other: mode
// and tab, event type, trigger channel, intervals, and the values last, because type and channel
// decide how a value is converted and which unit it shows.
void TProgramming_Pages::show_event_logging()
{
    const T_Device& d = device();
    // An empty list has no entry 0 to select, so it gets -1.
    for (QComboBox* c : {event_type_combo, event_type_combo2, trigger_CH_Combo, trigger_CH_Combo2})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    for (QLineEdit* e : {valu1_ed, valu2_ed, valu1_ed_2, valu2_ed_2, valu3_ed})
        e->clear();
    mean_value_spinED->setValue(1);

    // A RecordModus of 0 or 1 is simple logging; from 2 upwards events control the logging.
    const bool event = d.RecordModus >= 2;
    enable_eventcontrol->setChecked(event);
    if (event)
        dev_page_control->setTabVisible(dev_page_control->indexOf(event_log_tab), true);
    enable_event_controls(event);

    QString mode;
    // The table mode is looked at only once the modus is 2 or more, so a set-up with simple
    // logging reports simple logging even if it holds a table.
    if (d.RecordModus < 2) {
        mode = translated("Simple Logging", "Simple Logging");
        log(catCommunication, QStringLiteral("Device -> Simple Logging"));
    } else if (d.write_logging_table()) {
        mode = translated("table_logging", "Logging Table Mode") + QStringLiteral(" -> ") + translated("enabled", "enabled") +
               QLatin1Char(' ') + logging_table_running_time() + QLatin1Char(' ') +
               translated("total_running_time_title", "Total Running Time");
        log(catCommunication, mode);
    } else {
        mode = translated("Event Logging", "Event Controlled Logging");
        log(catCommunication, QStringLiteral("Device -> Event Controlled Logging"));
    }
    f_host.show_device_record_mode(mode);

    set_interval_frame(event_detect_intervall, d.RecModCounter % secondsPerDay);
    // The type has to stand before any value is shown, since value_sort reads it from this list.
    // The call after it passes the type on to the second list and switches the matching controls.
    event_type_combo->setCurrentIndex(event_type_of_modus(d.RecordModus));
    adapt_event_controls_to_type(event_type_combo);

    // The set-up holds the trigger channel as a mask whose meaning depends on class and group. It
    // is turned into a channel number, then into the short name by which the list is searched.
    const int ch = trigger_channel_of_mask(d.Class, d.Group, d.RecModChannel);
    const int index = trigger_CH_Combo->findText(T_Channel_names::getInstance().get_shortname_by_index(ch));
    // A channel that is not in the list leaves the first entry selected, as set at the top.
    if (index >= 0) {
        trigger_CH_Combo->setCurrentIndex(index);
        trigger_CH_ComboChange(trigger_CH_Combo);
    }

    // Equal counters mean that events have no recording interval of their own. With 60 and 60 the
    // box is unticked; with 10 for recording and 60 for detection it is ticked and the frame shows
    // 10.
    if (d.RecFastModCounter == d.RecModCounter || !event) {
        enable_rec_intervall_check->setChecked(false);
    } else {
        enable_rec_intervall_check->setChecked(true);
        set_interval_frame(recording_intervall, d.RecFastModCounter);
    }
    enable_rec_intervall_checkClick();
    // This has the last word on the recording interval's controls: it enables the whole group
    // first and then switches those off again if the box is unticked.
    enable_event_controls(event);
    // A stored count of 0 is shown as 1, the smallest number of values a mean can be taken over.
    mean_value_spinED->setValue(std::max<int>(1, d.RecSaveCounter));

    // Taken over only now that type and channel are chosen. The channel handler above has already
    // shown the previous values, so the calculation below is needed to replace them.
    trigger_val_1 = d.RecVal1;
    trigger_val_2 = d.RecVal2;
    calc_val_3 = d.UserValArr[uvValue3];
    calculate_trigger_values(trigger_CH_Combo);
}

void TProgramming_Pages::show_manual_start_settings()
{
    // Both pages that hold the manual-start controls show the logger's.
    const T_Device& d = device();
    for (QTimeEdit* delay : {hand_start_delay_simple_logging, hand_start_delay_table_logging})
        delay->setTime(qtimeOf(d.manual_start_delay));
    for (QCheckBox* box : {hand_start_check_simple_logging, hand_start_check_table_logging})
        box->setChecked(d.manual_start_active());
    // A set-up kept over the logger's own says whether its delay is on; a logger read has one when it is not 0.
    const bool delay = d.manual_start_active() ? d.manual_start_delay_active : d.manual_start_delay != 0;
    for (QCheckBox* box : {enable_delay_check_simple_logging, enable_delay_check_table_logging})
        box->setChecked(delay);
    show_manual_start_delay(delay);
}

// A plain value gives an empty name, which blanks the unit label beside the edit.
QString TProgramming_Pages::value_unit_name(TPageValue value) const
{
    const TValueSort sort = value_sort(value);
    if (sort.kind == TValueKind::Plain)
        return {};
    return T_PHYSICAL_UNITS::getInstance().programming_unit(sort.quantity)._namen();
}

// The units come from value_sort, which reads trigger_CH_Combo itself. That list must hold the new
// channel before this is called, or the labels show the unit of the old one.
void TProgramming_Pages::manage_unit_according_channel(int)
{
    // A channel without unit (the rain counter) shows its values as bare numbers.
    const std::pair<QLabel*, TPageValue> labels[] = {{unit_val_1, TPageValue::Trigger1},
                                                     {unit_val_2, TPageValue::Trigger2},
                                                     {unit_val_1_2, TPageValue::Trigger1},
                                                     {unit_val_2_2, TPageValue::Trigger2},
                                                     {unit_val_3, TPageValue::Value3}};
    for (const auto& [label, value] : labels)
        label->setText(value_unit_name(value));
    emit value_units_shown();
}

// Refreshes unit labels and numbers together so that they cannot disagree. Nothing is recalculated
// in the record; only the texts change.
void TProgramming_Pages::calculate_trigger_values(QComboBox* combo)
{
    manage_unit_according_channel(trigger_channel(combo));
    for (TPageValue v : {TPageValue::Trigger1, TPageValue::Trigger2, TPageValue::Value3})
        show_page_value(v);
}

// ---- the record and its bound edits -------------------------------------------

double TProgramming_Pages::page_value(TPageValue value) const
{
    // The switch has no default, so a compiler can warn when a new page value is added and
    // forgotten here. The form width is returned after the switch so that each path returns a
    // number.
    switch (value) {
    case TPageValue::Trigger1: return trigger_val_1;
    case TPageValue::Trigger2: return trigger_val_2;
    case TPageValue::Value3: return calc_val_3;
    case TPageValue::LengthB: return length_b;
    case TPageValue::HeightA: return length_A;
    case TPageValue::Offset: return offset;
    case TPageValue::Density: return density;
    case TPageValue::FormFactor: return form_factor;
    case TPageValue::FormWidth: break;
    }
    return form_width;
}

// Changes the record only. Showing the value and clearing what is remembered of typed text is left
// to the callers. Lengths, density and form values are narrowed to float here.
void TProgramming_Pages::store_page_value(TPageValue value, double v)
{
    switch (value) {
    case TPageValue::Trigger1: trigger_val_1 = v; break;
    case TPageValue::Trigger2: trigger_val_2 = v; break;
    case TPageValue::Value3: calc_val_3 = v; break;
    case TPageValue::LengthB: length_b = float(v); break;
    case TPageValue::HeightA: length_A = float(v); break;
    case TPageValue::Offset: offset = float(v); break;
    case TPageValue::Density: density = float(v); break;
    case TPageValue::FormFactor: form_factor = float(v); break;
    case TPageValue::FormWidth: form_width = float(v); break;
    }
}


// Tells whether a page value is converted, and as what quantity. The answer depends on the trigger
// channel and event type now selected, so the same stored number can read differently after either
// list changes.
TValueSort TProgramming_Pages::value_sort(TPageValue value) const
{
    const int ch = trigger_channel(trigger_CH_Combo);
    switch (value) {
    case TPageValue::Trigger1:
    case TPageValue::Trigger2: return trigger_sort(ch, event_type_combo->currentIndex());
    // The overflow's value 3 is a level of the trigger channel, whatever the event type.
    case TPageValue::Value3: return trigger_sort(ch, 0);
    case TPageValue::LengthB:
    case TPageValue::HeightA:
    case TPageValue::Offset:
    case TPageValue::FormWidth: return {TValueKind::Absolute, TUnitKind::Length};
    case TPageValue::Density:
    case TPageValue::FormFactor: break;
    }
    return {TValueKind::Plain};
}

// Density and form factor are handled first because value_sort calls them plain: nothing is
// converted, yet they are shown with fixed decimals and not as a bare count.
QString TProgramming_Pages::page_value_text(TPageValue value) const
{
    const double v = page_value(value);
    if (value == TPageValue::Density)
        return density_text(v);
    if (value == TPageValue::FormFactor)
        return form_factor_shown(v);
    const TValueSort sort = value_sort(value);
    // A count is shown as the logger holds it.
    if (sort.kind == TValueKind::Plain)
        return FloatToStr(QString::number(v, 'g', pageValuePrecision).toDouble());
    const T_UNIT& unit = T_PHYSICAL_UNITS::getInstance().programming_unit(sort.quantity);
    return FloatToStrFixed(value_in_unit(v, sort, unit), pageValuePrecision, unit._decimal());
}

// The way back from page_value_text, using the same sort and the same programming unit. It must
// therefore run while the selected channel and unit are still those under which the number was
// typed.
double TProgramming_Pages::stored_of_typed(TPageValue value, double typed) const
{
    const TValueSort sort = value_sort(value);
    if (sort.kind == TValueKind::Plain)
        return typed;
    return value_from_unit(typed, sort, T_PHYSICAL_UNITS::getInstance().programming_unit(sort.quantity));
}

void TProgramming_Pages::bind_value_edit(QLineEdit* edit, TPageValue value)
{
    // Several edits can be bound to one page value; the list lets typing in one of them, or a new
    // value, reach the others. The edits must outlive their entries, since the list is walked
    // without a check.
    f_bound.emplace_back(edit, value);
    // Every copy of a page value, the wizard's included, takes the keys the page edit takes.
    input_fields::attach(edit, input_fields::signed_decimal_KeyPress);
    // textEdited is sent for the user's typing but not for setText, so the texts this class writes
    // into the edits do not come back here as typed values.
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit, value](const QString& text) { guarded([&] { value_typed(edit, value, text); }); });
    if (value == TPageValue::Density)
        connect(edit, &QLineEdit::editingFinished, this, [this] { guarded([&] { density_edit_left(); }); });
}

// What the user types is the value, read at once in the unit shown: no later step
// reads the text again, so a unit change or another window cannot replace it.
void TProgramming_Pages::value_typed(QLineEdit* edit, TPageValue value, const QString& text)
{
    const QString t = text.trimmed();
    // Three outcomes are told apart: an empty edit counts as 0, a finite number is taken, and
    // anything else, such as a lone minus sign, leaves this without a value, so the stored number
    // stays.
    std::optional<double> typed;
    if (t.isEmpty())
        typed = 0.0;
    else if (const std::optional<double> read = EditValue(t); read && std::isfinite(*read))
        typed = read;
    // An empty or zero density means the configured one: a level is never computed or written with none.
    if (value == TPageValue::Density && typed && *typed == 0)
        typed = TIniHandler::getInstance().density();
    if (value == TPageValue::Density) {
        // Remembered at the first key only. A later key must not replace it, or the density to
        // fall back to would be a half-typed one.
        if (!f_density_before_edit)
            f_density_before_edit = density;
        // Nothing computes with a density that will be refused or that has no value, never with
        // the density of the first keys: the one before the typing holds.
        if (typed && !TIniHandler::keeps_density(*typed))
            typed.reset();
        if (!typed)
            density = float(*f_density_before_edit);
    }
    if (!typed) {
        f_unreadable[value] = text;
    } else {
        // The number is converted before it is stored, so the record keeps the logger's unit
        // whatever the edits show.
        store_page_value(value, stored_of_typed(value, *typed));
        f_unreadable.erase(value);
    }
    // The text is remembered only for a pressure shown in mWs. When the density changes,
    // apply_mws_factor reads it again with the new factor; for other units the density plays no
    // part, so an older entry is dropped.
    const TValueSort sort = value_sort(value);
    if (typed && sort.kind != TValueKind::Plain && sort.quantity == TUnitKind::Pressure &&
        value_unit_name(value) == QLatin1String("mWs"))
        f_typed_in_mws[value] = text;
    else
        f_typed_in_mws.erase(value);
    // The other copies get the raw text and not a formatted one, so an unfinished entry such as
    // "1," looks the same in each of them.
    for (const auto& [other, v] : f_bound)
        if (v == value && other != edit)
            other->setText(text);
}

// The mWs factor (and what is shown, sent or kept in it) follows a density only once its
// edit is left or confirmed, never a half-typed one.
bool TProgramming_Pages::density_edit_left()
{
    // Taking the remembered density out ends the edit. A second call for the same edit, for
    // instance by take_typed_text after the field was left, finds nothing and returns true without
    // a second message.
    const std::optional<double> before = std::exchange(f_density_before_edit, std::nullopt);
    if (!before)
        return true;
    const auto held = f_unreadable.find(TPageValue::Density);
    // The typed density was readable and kept, and it is already in the record. Only what depends
    // on it has to follow.
    if (held == f_unreadable.end()) {
        density_changed();
        return true;
    }
    // Text that is no number stays as typed, and the write names it; a number is refused here.
    const QString text = held->second.trimmed();
    // True here means only that nothing was refused. The record holds the earlier density, and the
    // text stays in f_unreadable.
    if (!EditValue(text))
        return true;
    // The edits show the density that holds before the message, so a second end of the edit finds nothing to refuse.
    set_page_value(TPageValue::Density, *before);
    density_changed();
    refuse_density(text);
    return false;
}

// Takes a density that did not come key by key through an edit. A refused one changes nothing, and
// the text is passed along so that the message can quote it as it was entered.
bool TProgramming_Pages::take_density(double rho, const QString& text)
{
    if (!TIniHandler::keeps_density(rho)) {
        refuse_density(text);
        return false;
    }
    // Drops an edit still in progress. Otherwise leaving that edit later would treat the density
    // from before it as the one to return to.
    f_density_before_edit.reset();
    set_page_value(TPageValue::Density, rho);
    density_changed();
    return true;
}

// The message also names the density in force, so the record must already hold the valid one when
// this is called.
void TProgramming_Pages::refuse_density(const QString& text)
{
    platform::messageBox(this, translated("ERROR", "ERROR"), density_refusal(text, density_text(density)),
                         platform::PromptIcon::Error);
}

void TProgramming_Pages::show_page_value(TPageValue value)
{
    // Text that is no number stays as typed: there is no value to show in its place.
    if (f_unreadable.count(value))
        return;
    // Formatted once and written to each bound edit, so the copies agree to the last digit.
    const QString text = page_value_text(value);
    for (const auto& [edit, v] : f_bound)
        if (v == value)
            edit->setText(text);
}

// The entry in f_unreadable has to go before the value is shown, because show_page_value skips a
// value whose text could not be read and the old text would stay in the edits.
void TProgramming_Pages::set_page_value(TPageValue value, double v)
{
    f_typed_in_mws.erase(value);
    store_page_value(value, v);
    f_unreadable.erase(value);
    show_page_value(value);
}

// For values that come with their own wording, such as a form factor preset. The text is shown as
// given and not formatted from the number.
void TProgramming_Pages::set_page_value(TPageValue value, double v, const QString& text)
{
    f_typed_in_mws.erase(value);
    store_page_value(value, v);
    f_unreadable.erase(value);
    for (const auto& [edit, bound] : f_bound)
        if (bound == value)
            edit->setText(text);
}

void TProgramming_Pages::show_page_values()
{
    show_length_values();
    calculate_trigger_values(trigger_CH_Combo);
    show_page_value(TPageValue::Density);
}

// Collects what was typed but not yet confirmed by leaving a field. It has to run before the pages
// are packed for a write, or spin boxes and pickers would still give their previous values.
bool TProgramming_Pages::take_typed_text()
{
    // findChildren sees only what lies below its root, so the tab control is searched as well.
    // Date and time edits are left out because TakeTypedDateTime handles them below.
    for (QWidget* root : {static_cast<QWidget*>(this), static_cast<QWidget*>(dev_page_control)})
        for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
            if (!qobject_cast<QDateTimeEdit*>(box))
                box->interpretText();
    // A density typed without leaving its edit is taken as leaving it would.
    bool taken = density_edit_left();
    // Every picker of the window, the wizard's too, whose start or interval this write may take.
    for (QWidget* root : {static_cast<QWidget*>(this), static_cast<QWidget*>(dev_page_control), window()})
        for (QDateTimeEdit* picker : root->findChildren<QDateTimeEdit*>())
            taken = TakeTypedDateTime(picker) && taken;
    // False if the density or one of the pickers was refused. In the loop the call stands to the
    // left of the &&, so the remaining pickers are still read after one has failed.
    return taken;
}

void TProgramming_Pages::show_rain_catcher_cup()
{
    T_Device& d = device();
    cust_cup_size_ed->clear();
    // Bit 6 of the available channels marks the rain counter. Without it the cup group is hidden
    // and the cup size of the record is left alone.
    if (!(d.AvailableChannels & (1u << 6))) {
        rain_catcher_group->hide();
        device_is_raincatcher = false;
        return;
    }
    device_is_raincatcher = true;
    const CupChoice cup = cup_of_user_value(d.UserValArr[uvCup]);
    if (cup.warn) {
        platform::messageBox(this, translated("warning", "Warning"),
                             QStringLiteral("Possibly invalid value for rain-catcher cup volume has been read from "
                                            "device.\n\rCup volume has been set to 0.1!\n\rPlease verify this setting "
                                            "before you write new configuration to device."),
                             platform::PromptIcon::Warning);
        // The standard size goes into the set-up as well, so that what the message announces is
        // also what the next write sends.
        d.UserValArr[uvCup] = float(cupStandard);
    }
    rain_catcher_group->show();
    {
        // Selecting the row here shows the set-up and is not a choice by the user, so the list
        // must not report it.
        const QSignalBlocker block(cup_list);
        cup_list->setCurrentRow(cup.index);
    }
    // Only row 2, the custom size, takes its text from the set-up; show_cup_choice writes the text
    // of the two fixed rows.
    if (cup.index == 2)
        cust_cup_size_ed->setText(FloatToStrFixed(cup.size, cupPrecision, cupDecimals));
    rain_catch_cup_size = cup.size;
    show_cup_choice();
}

void TProgramming_Pages::show_cup_choice()
{
    const int index = cup_list->currentRow();
    // The sizes are written with the locale's separator, "0,1" or "0.1", because the same text is
    // later read back by the locale's rules.
    const QString sep = FormatSettings().DecimalSeparator;
    const bool custom = index == 2;
    cust_cup_lbl->setEnabled(custom);
    cust_cup_size_ed->setEnabled(custom);
    if (index == 0)
        cust_cup_size_ed->setText(QStringLiteral("0") + sep + QStringLiteral("1"));
    else if (index == 1)
        cust_cup_size_ed->setText(QStringLiteral("0") + sep + QStringLiteral("2"));
}

void TProgramming_Pages::cup_listClick()
{
    show_cup_choice();
    // A fixed row is the size online measurement counts with at once; a custom one once its edit is left.
    if (cup_list->currentRow() == 0)
        rain_catch_cup_size = cupStandard;
    else if (cup_list->currentRow() == 1)
        rain_catch_cup_size = cupSecond;
}

void TProgramming_Pages::cust_cup_size_edExit()
{
    // An emptied custom size falls back to the standard cup. The size is set here as well and does
    // not depend on the list reporting its new row.
    if (cust_cup_size_ed->text().isEmpty()) {
        cup_list->setCurrentRow(0);
        show_cup_choice();
        rain_catch_cup_size = cupStandard;
        return;
    }
    // Text the locale cannot read keeps the last size; packing refuses it.
    if (const std::optional<double> v = EditValue(cust_cup_size_ed->text()))
        rain_catch_cup_size = *v;
}

void TProgramming_Pages::show_device_identity()
{
    dev_id_ed->setText(device().Identity());
}

TProgramming_Pages::T_Identity_Texts TProgramming_Pages::identity_texts() const
{
    return {dev_id_ed->text(), dev_comment->toPlainText()};
}

void TProgramming_Pages::show_device_comment()
{
    dev_comment->setPlainText(comment_lines(device().Comment).join(QLatin1Char('\n')));
}

// Only a set-up with the water-level mark has its user values read as lengths, offset and density;
// without the mark they are reset. Both branches set the page values and the copies in the record
// together, and the shared end then shows the result.
void TProgramming_Pages::show_wl_configuration()
{
    T_Device& d = device();
    if (has_water_level_mark(d.UserValArr[uvMarker])) {
        // One user value packs the conversion and the form factor class. Either can be missing,
        // and then its list keeps the present selection.
        const Descriptor desc = decode_descriptor(d.UserValArr[uvDescriptor]);
        if (desc.conversion)
            conversion_combo->setCurrentIndex(*desc.conversion);
        if (desc.formfactor_index) {
            // Passing false changes only the picture. The form factor itself is set from the
            // set-up further down, so a class preset must not be written over it.
            formfactor_combo->setCurrentIndex(*desc.formfactor_index);
            show_form_factor(*desc.formfactor_index, false);
        }
        d.conversion_index = conversion_combo->currentIndex();
        // Called directly because the list sends no change when the index is the same. For the
        // overflow conversion this also switches event control on with type 1.
        conversion_comboChange();
        d.ConfigWaterLevel = true;
        dev_page_control->setTabVisible(dev_page_control->indexOf(WL_config_tab), true);
        wl_config_check->setChecked(true);
        enable_waterlevel_graf(true);
        length_A = d.UserValArr[uvHeightA];
        length_b = d.UserValArr[uvLengthB];
        offset = d.UserValArr[uvOffset];
        // A set-up holding no density stands for the configured one, as an emptied edit does.
        density = d.UserValArr[uvDensity] > 0 ? d.UserValArr[uvDensity] : float(TIniHandler::getInstance().density());
        // The overflow conversion uses the same two user values for other things: a 0.5 in the
        // place of length B is the form factor, and the place of height A holds the form width.
        // For the other conversions both are 0.
        const bool overflow = conversion_combo->currentIndex() == overflowConversion;
        form_factor = overflow ? length_b : 0.0f;
        form_width = overflow ? length_A : 0.0f;
        d.length_A = length_A, d.length_B = length_b, d.offset = offset, d.density = density;
    } else {
        d.ConfigWaterLevel = false;
        dev_page_control->setTabVisible(dev_page_control->indexOf(WL_config_tab), false);
        enable_waterlevel_graf(false);
        wl_config_check->setChecked(false);
        // Without the mark nothing of an earlier logger may remain, neither in the page values nor
        // in the record.
        length_A = length_b = offset = form_factor = form_width = 0;
        density = float(TIniHandler::getInstance().density());
        d.length_A = d.length_B = d.offset = 0;
        d.density = density;
    }
    // What the device holds replaces every answer, readable or not, and is what a refused density falls back to.
    f_unreadable.clear();
    f_density_before_edit.reset();
    wl_config_checkClick();
    // The mWs factor must follow the density before the values are shown, or a pressure would be
    // printed with the factor of the previous set-up.
    density_changed();
    show_page_values();
    emit configuration_shown();
}

void TProgramming_Pages::show_length_values()
{
    for (QLabel* l : {unit_length_B, unit_height_A, offset_unit, offset_unit2, unit_form_width})
        l->setText(T_PHYSICAL_UNITS::getInstance()._selected_length_Unit()._namen());
    emit value_units_shown();
    // The form factor is not converted, but it is shown with the decimals of the length unit, so
    // it has to be written again along with the lengths.
    for (TPageValue v : {TPageValue::LengthB, TPageValue::HeightA, TPageValue::Offset, TPageValue::FormFactor,
                         TPageValue::FormWidth})
        show_page_value(v);
}

void TProgramming_Pages::show_unit_change(TUnitKind kind)
{
    // The change being shown already carries the mWs factor: a second change would convert twice.
    if (kind == TUnitKind::Pressure)
        take_mws_factor();
    // Typed in mWs and now shown in another unit: converted as every other value.
    if (kind == TUnitKind::Pressure && T_PHYSICAL_UNITS::getInstance().programming_unit(kind)._namen() != QLatin1String("mWs"))
        f_typed_in_mws.clear();
    // A new length unit touches only the lengths; another kind of unit can show only in the
    // trigger values.
    if (kind == TUnitKind::Length)
        show_length_values();
    else
        calculate_trigger_values(trigger_CH_Combo);
}

// The sliders have no reading of the logger's interval, so they go back to the left. Without the
// flag each move would write the first preset over the interval just shown.
void TProgramming_Pages::reset_interval_trackers()
{
    const bool ignored = ignore_trackbar;
    ignore_trackbar = true;
    for (QSlider* s : {fixedintervall_tracker, eventdetect_intervall_tracker, recording_intervall_tracker})
        s->setValue(0);
    ignore_trackbar = ignored;
}

// ---- handlers -----------------------------------------------------------------

void TProgramming_Pages::dev_page_controlChange()
{
    Fix_saveInterval_checkClick();
    enable_event_controls(enable_eventcontrol->isChecked());
    adapt_event_controls_to_type(event_type_combo);
    enable_rec_intervall_checkClick();
    wl_config_checkClick();
}

void TProgramming_Pages::Fix_saveInterval_checkClick()
{
    const bool on = Fix_saveInterval_check->isChecked();
    fixed_intervall->setEnabled(on);
    fixedintervall_tracker->setEnabled(on);
}

// The controls are enabled as a group first and then cut down to what the event type needs. The
// status line follows because a fixed recording time is not given for event logging.
void TProgramming_Pages::enable_eventcontrolClick()
{
    enable_event_controls(enable_eventcontrol->isChecked());
    adapt_event_controls_to_type(event_type_combo);
    show_max_recording_time();
}

void TProgramming_Pages::enable_event_controls(bool on)
{
    // This reaches nested widgets too and ignores their own conditions, so the recording interval
    // and the type-dependent controls have to be set again afterwards.
    for (QWidget* w : event_detection_group->findChildren<QWidget*>())
        w->setEnabled(on);
    // The group follows the box and not the argument, so the two must agree for the controls
    // inside to be usable. conversion_comboChange ticks the box before it calls this with true.
    event_detection_group->setEnabled(enable_eventcontrol->isChecked());
    const bool rec = on && enable_rec_intervall_check->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{rec_event_lbl, recording_intervall, recording_intervall_tracker,
                                                     s_lbl2, m_lbl2, h_lbl2})
        w->setEnabled(rec);
    for (QWidget* w : std::initializer_list<QWidget*>{meanvalue_Group, mean_value_lbl, mean_value_spinED})
        w->setEnabled(on);
    if (on)
        adapt_event_controls_to_type(event_type_combo);
}

void TProgramming_Pages::enable_rec_intervall_checkClick()
{
    // isEnabled is also false when a parent widget is disabled, so a tick alone does not open the
    // interval while the event group is off.
    const bool on = enable_rec_intervall_check->isChecked() && enable_rec_intervall_check->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{rec_event_lbl, recording_intervall, recording_intervall_tracker,
                                                     s_lbl2, m_lbl2, h_lbl2})
        w->setEnabled(on);
}

// The interval is in seconds. A 16-bit parameter ends at 65535, so 12 hours (43200) still fit and
// 24 hours (86400) do not.
bool TProgramming_Pages::interval_in_parameter_5()
{
    const T_Device& d = device();
    return (d.Class == 5 && d.Group == 6) || !d.babVersion0310;
}

void TProgramming_Pages::fixedintervall_trackerChange()
{
    if (ignore_trackbar)
        return;
    // Where parameter 5 carries the interval, 16 bits end at 12 hours.
    const int limit = interval_in_parameter_5() ? lastPresetWithout0310 : presetCount - 1;
    // Pulling the slider back is itself a change of value, which brings the handler round again
    // with the limit; this run therefore ends without setting the interval.
    if (fixedintervall_tracker->value() > limit) {
        fixedintervall_tracker->setValue(limit);
        return;
    }
    set_interval_frame(fixed_intervall, interval_of_index(fixedintervall_tracker->value()));
    show_max_recording_time();
}

void TProgramming_Pages::eventdetect_intervall_trackerChange()
{
    if (!ignore_trackbar)
        set_interval_frame(event_detect_intervall, interval_of_index(eventdetect_intervall_tracker->value()));
}

void TProgramming_Pages::recording_intervall_trackerChange()
{
    if (!ignore_trackbar)
        set_interval_frame(recording_intervall, interval_of_index(recording_intervall_tracker->value()));
}

void TProgramming_Pages::event_type_comboChange()
{
    adapt_event_controls_to_type(event_type_combo);
    // A delta threshold and a level convert differently: the stored values are shown as what they now are.
    calculate_trigger_values(trigger_CH_Combo);
}

void TProgramming_Pages::adapt_event_controls_to_type(QComboBox* combo)
{
    const int type = combo->currentIndex();
    // One entry for each place that shows event settings: the event page, the overflow group, and
    // those registered in f_event_sets. An entry may lack a label or the pictures, hence the null
    // checks below.
    std::vector<T_Event_Set> sets{{trigger_CH_Combo, trigger_CH_lbl, valu1_lbl, valu1_ed, valu2_lbl, valu2_ed, pic_A, pic_B},
                                  {trigger_CH_Combo2, nullptr, valu1_lbl_2, valu1_ed_2, valu2_lbl_2, valu2_ed_2}};
    sets.insert(sets.end(), f_event_sets.begin(), f_event_sets.end());
    const bool pageOn = enable_eventcontrol->isChecked();
    for (const T_Event_Set& s : sets) {
        // The event page's controls stay off while event control is off.
        const bool allowed = s.channel != trigger_CH_Combo || pageOn;
        // Type 0 means no event: channel and values are off. Type 1 needs two values, for on and
        // off; the other types use the first value only.
        const bool channel = allowed && type > 0;
        const bool second = allowed && type == 1;
        setActive(s.channel, channel);
        for (QLabel* label : {s.channel_label, s.l1})
            if (label)
                label->setEnabled(channel);
        setActive(s.e1, channel);
        if (s.l2)
            s.l2->setEnabled(second);
        setActive(s.e2, second);
        // The example pictures of the type: on and off for type 1, one picture for the others.
        if (s.pic_A) {
            s.pic_A->setVisible(type == 1);
            if (type == 1)
                s.pic_A->setPixmap(picture(QStringLiteral("1_A.bmp")));
        }
        if (s.pic_B) {
            // The upper bound guards the table of picture names, and the lower one covers both "no
            // event" and an index of -1.
            s.pic_B->setVisible(type >= 1 && type < eventTypeCount);
            if (type >= 1 && type < eventTypeCount)
                s.pic_B->setPixmap(picture(QString::fromLatin1(eventPictures[type])));
        }
    }
    explain_event_btn->setEnabled(pageOn && event_type_combo->currentIndex() == 1);
    QComboBox* other = combo == event_type_combo ? event_type_combo2 : event_type_combo;
    // The other list is set only when it differs. If its own change leads back here, both already
    // agree and the mirroring stops.
    if (other->currentIndex() != type)
        other->setCurrentIndex(type);
}

void TProgramming_Pages::trigger_CH_ComboChange(QComboBox* combo)
{
    const int ch = trigger_channel(combo);
    // Both lists first: the values are shown in the unit of the channel the record names.
    QComboBox* other = combo == trigger_CH_Combo ? trigger_CH_Combo2 : trigger_CH_Combo;
    // value_sort reads trigger_CH_Combo. When the user picks in the second list, units and values
    // would otherwise still be worked out for the old channel.
    other->setCurrentIndex(combo->currentIndex());
    manage_unit_according_channel(ch);
    calculate_trigger_values(combo);
    const T_Device& d = device();
    // For class 5, group 10, channels 10 and 11 have no mean value, and the hint turns to the red
    // text.
    if (d.Class == 5 && d.Group == 10)
        show_mean_value_hint(ch == 10 || ch == 11 ? 1 : 0);
}

void TProgramming_Pages::show_mean_value_hint(int mode)
{
    // Mode 0 is only a request for the normal hint: if the channel selected on the event page is
    // 10 or 11, the red text is shown all the same. An empty list counts as no channel.
    if (mode == 0) {
        const int ch = trigger_CH_Combo->count() > 0 ? trigger_channel(trigger_CH_Combo) : -1;
        if (ch == 10 || ch == 11)
            mode = 1;
    }
    const QString text = mode == 0 ? translated("calc_mean", "use X values monitored in 1 sec  interval")
                                   : QStringLiteral("Meanvalue not available for selected trigger channel");
    std::vector<QLabel*> labels{mean_value_lbl};
    labels.insert(labels.end(), f_mean_value_labels.begin(), f_mean_value_labels.end());
    for (QLabel* label : labels) {
        label->setText(text);
        label->setStyleSheet(mode == 0 ? QStringLiteral("color: black") : QStringLiteral("color: red"));
    }
}

void TProgramming_Pages::start_meas_ComboBoxChange()
{
    const bool certain = start_meas_ComboBox->currentIndex() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{start_date, start_time, date_lbl, time_lbl, set_strt_time_btn})
        w->setEnabled(certain);
    {
        // The second start list follows the first silently, so its own handler does not answer and
        // send the choice back.
        const QSignalBlocker block(start_meas_ComboBox2);
        start_meas_ComboBox2->setCurrentIndex(start_meas_ComboBox->currentIndex());
    }
    enable_table_start_controls();
    show_start_warning();
}

void TProgramming_Pages::show_start_warning()
{
    const TDateTime moment = ToTDateTime(QDateTime(start_date->date(), start_time->time()));
    // Compared with the time at the moment of the call. A start that was still ahead can pass
    // while the page is open, so the warning is only as fresh as the last call.
    const bool past = start_time_in_past(start_meas_ComboBox->currentIndex(), moment, f_now());
    warn_time->setVisible(past);
    warn_time2->setVisible(past);
}

void TProgramming_Pages::set_strt_time_btnClick()
{
    const QDateTime q = FromTDateTime(next_quarter_hour(f_now()));
    // Date and time are both set because the next quarter can lie on the following day: at 23:50
    // it is 00:00 of the next date.
    start_date->setDate(q.date());
    start_time->setTime(q.time());
    show_start_warning();
}

void TProgramming_Pages::edit_dev_IDClick()
{
    // The button works as a switch: one click opens the edit, the next locks it. Locking does not
    // bring the old identity back.
    dev_id_ed->setEnabled(!dev_id_ed->isEnabled());
    if (dev_id_ed->isEnabled()) {
        platform::messageBox(this, translated("warning", "Warning"),
                             translated("warn_identity",
                                "Device Identity will only be changed, when configuration is written to device !"));
        dev_id_ed->setFocus();
    } else if (dev_id_ed->text() != f_host.device_handler().device().Identity()) {
        // Locked again, the identity typed stays on the page and goes out with the next write.
        platform::messageBox(this, translated("warning", "Warning"),
                             translated("identity_kept", "The identity \"%1\" stays: it is written to the device with "
                                                         "the configuration.")
                                 .arg(dev_id_ed->text()));
    }
}

void TProgramming_Pages::identity_key_refused(const QString& why)
{
    // An empty reason stands for one of the forbidden characters. Typing another one while the
    // hint is up closes it again, whereas a given reason is shown each time.
    if (identity_hint->isVisible() && why.isEmpty()) {
        hide_identity_hint();
        return;
    }
    identity_hint->setText(!why.isEmpty() ? why
                                          : QStringLiteral("< > / \\ ? : * | ") +
                                                translated("not_allowed", "are not allowed") + QStringLiteral(" !"));
    identity_hint->adjustSize();
    // Moved in screen coordinates, which is right only for a hint that is a window of its own and
    // not a child placed inside the page. The size is adjusted first, to the new text.
    identity_hint->move(dev_id_ed->mapToGlobal(QPoint(40, 50)));
    identity_hint->show();
}

void TProgramming_Pages::hide_identity_hint()
{
    identity_hint->hide();
}

bool TProgramming_Pages::eventFilter(QObject* watched, QEvent* event)
{
    // The count is read at the release of the key, when the edit already holds the new character.
    // Returning false lets the edit have the event as well.
    if (watched == count_edit && event->type() == QEvent::KeyRelease) {
        guarded([this] { take_table_item_count(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys such as Backspace carry no text or a control character below 0x20 and pass unchecked,
    // so editing still works. For a refused character, returning true keeps it from the edit.
    if (watched == dev_id_ed && !text.isEmpty() && text[0].unicode() >= 0x20) {
        if (identityRefused.contains(text[0])) {
            identity_key_refused();
            return true;
        }
        if (const auto why = identity_refusal(text)) {
            identity_key_refused(*why);
            return true;
        }
        hide_identity_hint();
    }
    return QWidget::eventFilter(watched, event);
}

// With events in control, the time depends on what happens at the logger, so a logging table gives
// its running time and other event modes say that none can be determined. Only fixed-interval
// logging is computed.
void TProgramming_Pages::show_max_recording_time()
{
    const T_Device& d = device();
    const int mbit = memory_mbit(d.first_physical_Page, d.last_physical_Page);
    const QString category = translated("memory", "Memory") + QLatin1Char(' ') + QString::number(mbit) + QStringLiteral("MBit");
    if (enable_eventcontrol->isChecked()) {
        if (d.write_logging_table()) {
            f_host.show_status(category, translated("table_logging", "Logging Table Mode") + QStringLiteral(" -> ") +
                                             translated("enabled", "enabled") + QLatin1Char(' ') +
                                             logging_table_running_time() + QLatin1Char(' ') +
                                             translated("total_running_time_title", "Total Running Time"));
        } else {
            f_host.show_status(category, translated("not_defined", "Maximum Recording Time cannot be determined") +
                                             QStringLiteral(" -> ") + translated("Event Logging", "Event Controlled Logging"));
        }
        return;
    }
    if (!Fix_saveInterval_check->isChecked())
        return;
    int channels = 0;
    const T_ChannelListObserver& obs = T_ChannelListObserver::getInstance();
    // With a device in the observer, the channels are counted by their present activation; an
    // entry without values counts as none. Otherwise the bits of the set-up's mask are counted:
    // 1011 gives 3.
    if (obs._Device() != nullptr) {
        for (const auto& e : obs._Kanal_Liste())
            channels += e.werte && e.werte->_activated_ch() ? 1 : 0;
    } else {
        channels = std::popcount(d.ActiveChannels);
    }
    // Without an active channel nothing is recorded and there is no time to give, so an older text
    // is cleared instead of left standing.
    if (channels == 0) {
        f_host.show_status({}, {});
        return;
    }
    const RecordingTime t = max_recording_time(mbit, channels, fixed_intervall->zeit_longword());
    f_host.show_status(category, recording_time_text(translated("max_log", "Maximum Recording Time"), t.seconds));
}

// ---- water-level page -----------------------------------------------------------

void TProgramming_Pages::wl_config_checkClick()
{
    const bool on = wl_config_check->isChecked();
    for (QGroupBox* g : {conversion_GroupBox, standard_WL_group, overstort_group}) {
        g->setEnabled(on);
        for (QWidget* w : g->findChildren<QWidget*>())
            w->setEnabled(on);
    }
    // The loop above has enabled the overflow group's event controls without regard to the type,
    // so they are cut down again here.
    if (on)
        adapt_event_controls_to_type(event_type_combo2);
}

void TProgramming_Pages::conversion_comboChange()
{
    const int i = conversion_combo->currentIndex();
    if (i >= 0 && i < overflowConversion) {
        enable_waterlevel_graf(wl_config_check->isChecked());
        formula_img->setPixmap(wl_formula_picture(i));
        wl_img->setPixmap(wl_schema_picture(f_is_wez_40AB, i));
        standard_WL_group->show();
        overstort_group->hide();
    } else {
        // Only the overflow conversion itself changes the event settings. The check keeps an empty
        // selection, index -1, from switching event logging on.
        if (i == overflowConversion) {
            // The overflow needs event logging with type 1 and a recording interval of its own.
            // The two boxes are ticked first because the calls below read them to decide what to
            // enable.
            enable_eventcontrol->setChecked(true);
            enable_rec_intervall_check->setChecked(true);
            event_type_combo2->setCurrentIndex(1);
            // Passes type 1 on from the overflow group's list to the event page's list, which
            // value_sort reads.
            adapt_event_controls_to_type(event_type_combo2);
            enable_event_controls(true);
            enable_waterlevel_graf(false);
            wl_img->setPixmap(wl_schema_picture(f_is_wez_40AB, i));
        }
        standard_WL_group->hide();
        overstort_group->show();
    }
    emit wl_pictures_changed();
}

void TProgramming_Pages::show_wl_schema_picture()
{
    const auto& channels = T_ChannelListObserver::getInstance()._Kanal_Liste();
    // The presence of channel 2 selects the set of schema pictures. The result is kept because
    // conversion_comboChange needs it whenever the conversion changes.
    f_is_wez_40AB = std::any_of(channels.begin(), channels.end(), [](const auto& e) { return e.ch == 2; });
    wl_img->setPixmap(wl_schema_picture(f_is_wez_40AB, conversion_combo->currentIndex()));
    emit wl_pictures_changed();
}

void TProgramming_Pages::formfactor_comboChange()
{
    show_form_factor(formfactor_combo->currentIndex(), true);
}

void TProgramming_Pages::show_form_factor(int index, bool set_preset)
{
    // Only a choice by the user sets the factor. An index outside the classes, such as -1 for no
    // selection, leaves the value alone.
    if (set_preset && index >= 0 && index < kFormFactorClasses) {
        // The preset as its class names it; "-" has none and gives 0.
        set_page_value(TPageValue::FormFactor, wl_form_factor_value(index), wl_form_factor_text(index));
    }
    form_Image->setPixmap(wl_transparent(wl_form_factor_picture(index)));
    emit wl_pictures_changed();
}

QString TProgramming_Pages::form_factor_shown(double f) const
{
    return FloatToStrFixed(f, pageValuePrecision, T_PHYSICAL_UNITS::getInstance()._selected_length_Unit()._decimal());
}

QString TProgramming_Pages::density_text(double rho) const
{
    return FloatToStrFixed(rho, densityPrecision, densityDecimals);
}

void TProgramming_Pages::enable_waterlevel_graf(bool on)
{
    // The button and the menu entry open the same graph and are switched together here, so neither
    // stays usable alone.
    waterlevel_graf_btn->setEnabled(on);
    f_host.enable_menu_item("WaterlevelGraf1", on);
}

// A hand-measured value arrives in the selected length unit; it is taken with the
// decimals the edits show, as if typed.
void TProgramming_Pages::adapt_lengthB_to_hand_meas(double value)
{
    take_hand_measurement(TPageValue::LengthB, value);
}

void TProgramming_Pages::adapt_offset_to_hand_meas(double value)
{
    take_hand_measurement(TPageValue::Offset, value);
}

void TProgramming_Pages::take_hand_measurement(TPageValue target, double value)
{
    // Rounded through the text on purpose: with two decimals 1.2345 becomes 1.23, and that is what
    // is converted and stored, so the record matches the edit. If the text cannot be read back,
    // the unrounded value is taken.
    const QString text = FloatToStrFixed(value, handBackPrecision,
                                         T_PHYSICAL_UNITS::getInstance()._selected_length_Unit()._decimal());
    set_page_value(target, stored_of_typed(target, TryStrToFloat(text).value_or(value)));
}

void TProgramming_Pages::density_changed()
{
    // The explanation window exists only once it has been created, while the density can change
    // before that.
    if (event_explanation_Form)
        event_explanation_Form->_Rho(density);
    apply_mws_factor();
}

// One factor for mWs: 100000 / (g · density) of the record's density, wherever it is
// chosen (before the logger is read or after) and wherever a value in it is shown or read.
bool TProgramming_Pages::take_mws_factor()
{
    T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
    const double g = TIniHandler::getInstance().G();
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // numbers; the division below needs both to be positive.
    if (!(g > 0 && density > 0))
        return false;
    // With g = 9.81 and a density of 1000 this gives about 10.19; a denser water gives a smaller
    // factor.
    const double mws = 100000.0 / (g * density);
    // The units dialog offers this water as "mWs"; the configuration keeps the factor while the
    // logger's values are shown in mWs. The viewer's set is the viewer's: it converts by each recording.
    const bool shownInMws = u._selected_press_Unit()._namen() == QStringLiteral("mWs");
    const unsigned targets = T_PHYSICAL_UNITS::mwsProgramming | T_PHYSICAL_UNITS::mwsList |
                             (shownInMws ? T_PHYSICAL_UNITS::mwsStored : 0u);
    // The result tells apply_mws_factor whether there is anything to convert and show again.
    return u.set_mws_factor(mws, targets);
}

void TProgramming_Pages::apply_mws_factor()
{
    // Copied before the factor changes, because the host is told both the old and the new unit.
    const T_UNIT before = T_PHYSICAL_UNITS::getInstance()._selected_press_Unit();
    // What the user typed in mWs is kept as typed; the pressure sent follows the new density.
    std::map<TPageValue, QString> typed = f_typed_in_mws;
    // Only values that are still pressures (the trigger channel may have changed since).
    std::erase_if(typed, [this](const auto& entry) { return value_sort(entry.first).quantity != TUnitKind::Pressure; });
    if (take_mws_factor()) {
        // The typed number stays and the stored pressure moves: an entry of 10 mWs is read again
        // with the new factor, so the edit still says 10 while another pressure goes to the
        // logger.
        for (const auto& [value, text] : typed)
            if (const std::optional<double> n = EditValue(text.trimmed()))
                store_page_value(value, stored_of_typed(value, *n));
        calculate_trigger_values(trigger_CH_Combo);
        f_host.programming_unit_changed({TUnitKind::Pressure, before, T_PHYSICAL_UNITS::getInstance()._selected_press_Unit()});
        // The calculation above has written freshly formatted numbers into the edits, so the
        // user's own text is put back last, and the remembered texts with it for the next change
        // of density.
        for (const auto& [value, text] : typed)
            for (const auto& [edit, bound] : f_bound)
                if (bound == value)
                    edit->setText(text);
        f_typed_in_mws = typed;
    }
}
