// Online measurement: the one-second tick that reads every channel of the
// connected logger, its clock and status and every tenth tick its battery;
// the channel lists, the measuring ranges and the online chart's scale.

#include "QUARLO_MAIN.h"

#include "large_display.h"
#include "main_online.h"
#include "main_texts.h"
#include "observers.h"
#include "waterlevel_graf.h"

#include "core/FormatSettings.h"
#include "core/foreign_text.h"
#include "core/YUtils.h"
#include "core/color_manager.h"
#include "core/logFile.h"
#include "core/physical_units.h"
#include "data/channel_names.h"
#include "device/Channel_List_Observer.h"
#include "device/Data_Handler.h"
#include "device/Device_Handler.h"
#include "device/bus_catalogue.h"
#include "device/channel_list.h"
#include "device/online_table.h"
#include "programming/conductivity_chart.h"
#include "programming/config_record.h"
#include "platform/messages.h"
#include "platform/prompt.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>

#include <qcustomplot.h>

#include <cmath>

using namespace main_const;
using main_texts::tr_;

namespace online {

// Sorts a channel number into the kind that decides its unit, its axis and its chart. Numbers not
// listed, such as 7 or 12, give ckNone, which the other functions treat as a channel without a
// unit.
T_Channel_Kind channel_kind(int ch)
{
    switch (ch) {
    case 0:
    case 1:
    case 2:
    case 8:
    case 9: return ckPressure;
    case 3:
    case 4:
    case 5: return ckTemperature;
    case 6: return ckRain;
    case 10:
    case 11: return ckConductivity;
    default: return ckNone;
    }
}

// Converts a raw reading into the selected unit. Pressure, rain and conductivity are scaled by a
// factor, while temperature goes through a function and stays raw when none is set. Rain is
// counted in cup fillings: with cup_size 200, a raw value of 5 and a length factor of 1, the
// result is 200 / 1000 * 5 = 1.0.
double display_value(int ch, double raw, const T_Display_Units& u)
{
    switch (channel_kind(ch)) {
    case ckPressure: return raw * u.pressure._factor();
    case ckTemperature: return u.calc_temperature ? u.calc_temperature(raw) : raw;
    case ckRain: return u.length._factor() * (u.cup_size / 1000.0 * raw);
    case ckConductivity: return raw * u.conductivity._factor();
    default: return raw;
    }
}

// Gives the converted value with the decimals and the name of its unit. A channel of kind ckNone
// gives an empty string, which differs from the "----" of a failed read, so online_tick() does not
// count it as a failure.
QString value_text(int ch, double raw, const T_Display_Units& u)
{
    const T_UNIT* unit = nullptr;
    switch (channel_kind(ch)) {
    case ckPressure: unit = &u.pressure; break;
    case ckTemperature: unit = &u.temperature; break;
    case ckRain: unit = &u.length; break;
    case ckConductivity: unit = &u.conductivity; break;
    default: return QString();
    }
    return FloatToStrFixed(display_value(ch, raw, u), 8, unit->_decimal()) + QLatin1Char(' ') + unit->_namen();
}

// Rounds to the decimals of the unit, so the chart draws the precision the unit asks for. With two
// decimals, 1.2346 becomes 123.46, is rounded to 123 and gives 1.23. Rain and channels without a
// kind keep their full value.
double chart_value(int ch, double raw, const T_Display_Units& u)
{
    const double v = display_value(ch, raw, u);
    auto rounded = [v](const T_UNIT& unit) {
        const double scale = std::pow(10.0, unit._decimal());
        return std::round(v * scale) / scale;
    };
    switch (channel_kind(ch)) {
    case ckPressure: return rounded(u.pressure);
    case ckTemperature: return rounded(u.temperature);
    case ckConductivity: return rounded(u.conductivity);
    default: return v;
    }
}

bool reads_channel(int ch, int device_class, int group)
{
    // Channels 8 and 9 are measured only by the class 30 group 1 logger.
    return (device_class == 30 && group == 1) || (ch != 8 && ch != 9);
}

// True for 0, 10, 20 and so on. The counter is set to 0 when online mode is switched and raised
// before this test, so the first battery read comes on the tenth tick.
bool battery_tick(int counter)
{
    return counter % 10 == 0;
}

// Keeps the counter between 0 and 10000: 9999 gives 10000, and 10000 gives 0.
int next_counter(int counter)
{
    return counter + 1 > 10000 ? 0 : counter + 1;
}

// Chooses which pressures the water level is calculated from; online_tick() feeds the graph by
// this case. Channels {0, 1, 2} give 0, {1, 2} give 1 and {1, 3} give 2. The last test wins over
// the earlier ones, so {0, 1} also gives 2. An empty list gives 0.
int waterlevel_case(const std::vector<int>& channels)
{
    auto has = [&](int ch) { return std::find(channels.begin(), channels.end(), ch) != channels.end(); };
    int c = 0;
    if (has(0))
        c = 0;
    if (has(1) && has(2) && !has(0))
        c = 1;
    if (has(1) && !has(2))
        c = 2;
    return c;
}

} // namespace online

namespace {

// Collects the units selected at the moment of the call. A caller that keeps the result keeps the
// old units, which is why it is fetched anew for each tick, each rebuilding and each showing of
// the table. The temperature function asks the shared unit object when it is called.
online::T_Display_Units programming_units(double cup_size)
{
    T_PHYSICAL_UNITS& u = T_PHYSICAL_UNITS::getInstance();
    online::T_Display_Units d;
    d.pressure = u._selected_press_Unit();
    d.temperature = u._selected_temp_unit();
    d.length = u._selected_length_Unit();
    d.conductivity = u._selected_conductivity_Unit();
    d.calc_temperature = [&u](double v) { return u.calc_temperature(v); };
    d.cup_size = cup_size;
    return d;
}

} // namespace

// A programming page can supply the cup size through the callback; as long as none is set, the
// standard cup counts.
double Tmain_Form::rain_catch_cup_size() const
{
    return page_cup_size ? page_cup_size() : config_record::cupStandard;
}

// ------------------------------------------------------------ on and off

bool Tmain_Form::set_online_mode(bool on)
{
    // The one switch of online measurement: the tick follows `online_mode`, the buttons and the
    // large display follow it here, so a command that stops it leaves nothing measuring.
    const bool ok = switch_online_mode(on);
    online_mode = on && ok;
    return ok;
}

void Tmain_Form::show_online_captions(bool on)
{
    // The main button and the wizard's button always get the same caption and check state,
    // whichever of them was pressed.
    for (QPushButton* b : {online_btn, wiz_start_meas_btn}) {
        b->setCheckable(true);
        b->setChecked(on);
        b->setText(on ? tr_("Stop Online Meas", "Stop Online Meas") : tr_("Start Online Meas", "Start Online Meas"));
    }
    if (display_form)
        display_form->show_online_state(on);
}

// Does the work behind set_online_mode() and returns whether the wanted state was reached. The
// captions change before the result is known, so a caller that fails to switch on has to set them
// back, as press_online_btn() does. Without a device handler, switching off succeeds and switching
// on fails.
bool Tmain_Form::switch_online_mode(bool on)
{
    show_online_captions(on);
    f_meas_counter = 0;
    if (!A_Device_Handler)
        return !on;
    T_Device_Handler& h = *A_Device_Handler;
    const bool bluetooth = h.selected_port_type == ptBth;
    if (on) {
        // Online measurement never shares the bus with an exchange.
        if (A_Data_Handler && A_Data_Handler->exchange_running())
            return false;
        wait_ms(250);
        h.Com_Port_No = h.selected_port;
        try {
            // Only 0, the expected logger, counts as success. An exception is turned into false as
            // well, so the callers have a single failure path.
            return h.initDevice(!bluetooth) == 0;
        } catch (const std::exception&) {
            return false;
        }
    }
    // Only a wired port is closed; a Bluetooth connection stays open after online mode ends.
    if (!bluetooth && h._port_open())
        h.ClosePort();
    return true;
}

// Toggles online measurement and returns the state reached, which the large display uses as its
// answer. The outcome decides the status text and the LED: failed, switched off or switched on.
bool Tmain_Form::press_online_btn()
{
    // Only a start needs the logger's contents first. This press is then handed over to be
    // repeated later, and false is returned because nothing is measuring yet.
    if (!online_mode && read_contents_first([this] { press_online_btn(); }, command_text(online_btn->text())))
        return false;
    // The flag is turned over first to hold the wish; set_online_mode() then overwrites it with
    // what was really reached.
    online_mode = !online_mode;
    const QString state = A_Device_Handler ? A_Device_Handler->device().rec_state : QString();
    // The count is taken before the switch, so that a rise during it shows that the failure came
    // from another logger answering and not from a dead line.
    const int met_before = A_Device_Handler ? A_Device_Handler->other_loggers_met() : 0;
    if (!set_online_mode(online_mode)) {
        online_mode = false;
        // Another logger answered: the line is fine, and the window names that logger next.
        if (!A_Device_Handler || A_Device_Handler->other_loggers_met() == met_before)
            show_status(tr_("Com", "Com"), tr_("error_online_deactivated", "COM ERROR  Online Mode deactivated"));
        show_online_captions(false);
        led_index = ledOff;
    } else if (!online_mode) {
        show_status(tr_("Com", "Com"),
                    state + QStringLiteral("  ") + tr_("online_deactivated", "Online Mode deactivated"));
        led_index = ledOff;
    } else {
        show_status(tr_("Com", "Com"), state + tr_("online_active", "  Online Mode active"));
        led_index = ledDevice;
    }
    set_status_led(led_index);
    return online_mode;
}

// Ends online measurement without a message and tells whether there was any to end. When it was
// already off, neither the port nor the LED is touched. Callers that want the status line to say
// so use stop_online_and_say().
bool Tmain_Form::stop_online_measurement()
{
    if (!online_mode)
        return false;
    online_mode = false;
    set_online_mode(false);
    led_index = ledOff;
    set_status_led(led_index);
    return true;
}

bool Tmain_Form::stop_online_and_say()
{
    if (!stop_online_measurement())
        return false;
    // The record state is put in front of the message, so the status line still shows it after the
    // stop.
    const QString state = A_Device_Handler ? A_Device_Handler->device().rec_state : QString();
    show_status(tr_("Com", "Com"), state + QStringLiteral("  ") + tr_("online_deactivated", "Online Mode deactivated"));
    return true;
}

// ------------------------------------------------------------------ reads

QString Tmain_Form::read_channel_value(int ch)
{
    // Returns the text for one channel. A failed bus call and an exception both give "----", the
    // marker that online_tick() compares with, so changing it here alone would make failures look
    // like readings.
    try {
        T_Device_Handler& h = *A_Device_Handler;
        float value = 0;
        std::uint8_t stat = 0;
        if (h.bus().F73_WQ(h.device().Device_Adress, std::uint8_t(ch), value, stat) != bus::rsOk)
            return QStringLiteral("----");
        // The raw value goes into the channel's filter, and the callers fetch the filtered value
        // from there for charts and levels. The text returned below shows the unfiltered reading.
        if (T_Messwerte* werte = T_ChannelListObserver::getInstance().werte(ch)) {
            werte->add_val(double(value));
            aktueller_messwert = werte->filtered_value();
        }
        return online::value_text(ch, double(value), programming_units(rain_catch_cup_size()));
    } catch (const std::exception&) {
        return QStringLiteral("----");
    }
}

void Tmain_Form::read_battery_capacity()
{
    T_Device_Handler& h = *A_Device_Handler;
    // Of the five bytes the logger returns, only the last is used here as the capacity. When the
    // request fails, the stored value and the gauge keep what they showed before.
    std::uint8_t d[5] = {};
    if (h.bus().F92_WQ(h.device().Device_Adress, bus::parChannels, d[0], d[1], d[2], d[3], d[4]) != bus::rsOk)
        return;
    h.device().BatteryCapacity = d[4];
    T_BatteryGauge_Observer::getInstance().set_Capacity(d[4]);
}

// Reads the clock first and the status second, as two separate requests. A failed clock request
// leaves the time shown as it was and the status is still asked for; a failed status request is
// reported as a communication error.
void Tmain_Form::read_device_clock_and_status()
{
    T_Device_Handler& h = *A_Device_Handler;
    T_Device& dev = h.device();
    std::uint8_t d[5] = {};
    if (h.bus().F92_WQ(dev.Device_Adress, bus::parClock, d[0], d[1], d[2], d[3], d[4]) == bus::rsOk) {
        // The first four bytes form one number with the highest byte first: 0, 0, 1, 2 give 1 *
        // 256 + 2 = 258 seconds. The casts to 32 bits come before the shifts, so the top byte is
        // not shifted into the sign of an int.
        const std::uint32_t seconds = std::uint32_t(d[0]) << 24 | std::uint32_t(d[1]) << 16 |
                                      std::uint32_t(d[2]) << 8 | d[3];
        dev.Device_Time = YDateTime::GsmTimeToDateTime(seconds);
        dev_time->setText(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), dev.Device_Time));
        // The earlier state is kept as a property on the label. The hooks run only when the clock
        // goes from right to wrong, and they can run again after it has been right in between.
        const bool off = online::clock_is_off(dev.Device_Time, Now());
        // Told once as the clock turns red: an online tick does not tick again a box the user unticked.
        const bool was_off = dev_time->property("clockOff").toBool();
        dev_time->setStyleSheet(off ? QStringLiteral("color:red") : QStringLiteral("color:black"));
        dev_time->setProperty("clockOff", off);
        if (off && !was_off)
            for (const auto& hook : on_clock_off)
                hook();
    }
    wait_ms(100);
    if (h.bus().F92_WQ(dev.Device_Adress, bus::parStatus, d[0], d[1], d[2], d[3], d[4]) != bus::rsOk) {
        platform::postMessage(this, platform::WM_DEVICE_STATUS, stComError, 0);
        return;
    }
    using namespace bus::status;
    const std::uint8_t b1 = d[recordByte];
    const std::uint8_t b2 = d[alarmByte];
    bool flagged = false;
    // The states are posted and not handled directly, so the window deals with them after this
    // method has returned to the message loop.
    auto post = [this](int code, int lParam) { platform::postMessage(this, platform::WM_DEVICE_STATUS, code, lParam); };
    // The shift binds tighter than the &, so this takes out a single bit: with bit number 2, a
    // byte of 4 gives 1 and a byte of 3 gives 0.
    if (b1 >> bitRecordError & 1) {
        post(stErrorFlag, 0);
        flagged = true;
    }
    if (b2 >> bitLowBattery & 1) {
        post(stErrorFlag, 1);
        flagged = true;
    }
    if (b2 >> bitAcknowledgeError & 1) {
        post(stErrorFlag, 2);
        flagged = true;
    }
    // Several error flags can be posted from one status, followed by one stComError. The record
    // state is then not posted, so the window does not get it beside an error.
    if (flagged) {
        post(stComError, 0);
        return;
    }
    // Recording counts as active only when the active bit is set and the prepared bit is not. With
    // both set, the state sent is 1 for prepared; with neither, it is 0. A full memory is posted
    // afterwards as a state of its own.
    const bool active = (b1 >> bitRecordActive & 1) && !(b1 >> bitRecordPrepared & 1);
    post(stRecordState, active ? rsActive : (b1 >> bitRecordPrepared & 1));
    if (b1 >> bitMemoryFull & 1)
        post(stRecordState, rsMemoryFull);
}

// ------------------------------------------------------------- the tick

void Tmain_Form::online_tick()
{
    // Never while a worker thread or a scan uses the bus.
    if (!A_Device_Handler || f_scanning || (A_Data_Handler && A_Data_Handler->exchange_running()))
        return;
    // Every tick first asks which logger answers, as every exchange does: a logger plugged in since
    // the last tick is never measured on the channel lists of the one before.
    switch (A_Device_Handler->identify(false, onlineIdentifyTries)) {
    case T_Identity::same: break;
    case T_Identity::otherSerial:
    case T_Identity::otherClass:
        // The identification told the window, which names that logger and reads its contents.
        stop_online_measurement();
        return;
    case T_Identity::none:
    case T_Identity::portFailed:
        // Nothing is read from a logger that did not say which one it is: the line counts as lost.
        for (const T_ChannelListObserver::Entry& e : T_ChannelListObserver::getInstance()._Kanal_Liste())
            T_ChannelListObserver::getInstance().update_values(e.ch, QStringLiteral("----"));
        // This branch leaves online_mode on, so unless something else switches it off, the next
        // tick asks for the logger again.
        led_index = ledOff;
        set_status_led(ledOff);
        show_status(tr_("Com", "Com"), tr_("meas_failure", "Measurement failed - Com Port closed"));
        platform::postMessage(this, platform::WM_DEVICE_STATUS, stComError, 0);
        return;
    }
    // Moves the LED on by one picture and back to ledDevice after ledDeviceAlt, so it changes from
    // tick to tick while the logger answers.
    led_index = led_index + 1 > ledDeviceAlt ? ledDevice : led_index + 1;
    set_status_led(led_index);
    read_device_clock_and_status();
    // build_channel_lists() sets the index to -1, so the first tick after it writes row 0 of the
    // table.
    ++act_ind;
    f_meas_counter = online::next_counter(f_meas_counter);
    if (online::battery_tick(f_meas_counter))
        read_battery_capacity();

    T_ChannelListObserver& registry = T_ChannelListObserver::getInstance();
    const T_Device& dev = A_Device_Handler->device();
    const online::T_Display_Units units = programming_units(rain_catch_cup_size());
    // The charts and the table take values only while the wizard's online page is in front. The
    // channel lists and the water level are fed on every tick.
    const bool online_page = wizard_control->currentWidget() == online_tab;
    if (online_page)
        online::set_axis_titles(wiz_Chart, wiz_dp_Chart, units, device_is_raincatcher);
    QString text;
    // Judged on the last channel that was read: channels 8 and 9 of most
    // loggers are never read and must not hide a silent logger.
    bool last_read_failed = false;
    // The row is stamped when its values are read, not when the charts between let them be written.
    if (online_table_Form)
        online_table_Form->act_index(act_ind, Now());
    for (const T_ChannelListObserver::Entry& e : registry._Kanal_Liste()) {
        const int ch = e.ch;
        // The text is reset for each channel, so a value of the channel before can never be shown
        // again under this one.
        text = QStringLiteral("----");
        bool read = false;
        if (online::reads_channel(ch, dev.Class, dev.Group)) {
            text = read_channel_value(ch);
            read = text != QStringLiteral("----");
            last_read_failed = !read;
        } else {
            // A channel that is not read leaves both read and last_read_failed alone: it is
            // neither a reading nor a failure.
            text = tr_("ch_not_measurable", "NOT MEASURABLE");
        }
        registry.update_values(ch, text);
        if (!read || !e.werte)
            continue;
        const double filtered = e.werte->filtered_value();
        // The case decides which channels matter. In case 1 the level needs two pressures: the
        // first is stored at channel 1 and the calculation waits for channel 2. Both come from the
        // same tick as long as channel 1 stands before channel 2 in the list.
        if (waterlevel_graf_Form) {
            Twaterlevel_graf_Form& g = *waterlevel_graf_Form;
            if (g._case() == 0 && ch == 0) {
                g._delta_p = filtered;
                g.calc_level();
            } else if (g._case() == 1 && ch == 1) {
                g._p1 = filtered;
            } else if (g._case() == 1 && ch == 2) {
                g._p2 = filtered;
                g.calc_level();
            } else if (g._case() == 2 && ch == 1) {
                g._p1 = filtered;
                g.calc_level();
            }
        }
        if (!online_page || online::channel_kind(ch) == online::ckNone)
            continue;
        const double value = online::chart_value(ch, filtered, units);
        // The table gets the filtered value unconverted, because it applies the units itself at
        // each showing. The charts get the converted and rounded value, since their points are
        // stored as drawn.
        if (online_table_Form)
            online_table_Form->add_meas(ch, filtered);
        // Conductivity goes to its own chart window. For the other kinds, a page that has set
        // wiz_add_chart_value draws the point itself, and the built-in chart is used only without
        // it.
        if (online::channel_kind(ch) == online::ckConductivity) {
            if (conductivity_chart_Form)
                conductivity_chart_Form->wiz_add_meas(ch, value);
        } else if (wiz_add_chart_value) {
            wiz_add_chart_value(ch, value);
        } else if (wiz_Chart) {
            online::add_chart_value(*wiz_Chart, wiz_dp_Chart, ch, value, device_is_raincatcher);
        }
    }
    if (last_read_failed) {
        led_index = ledOff;
        set_status_led(ledOff);
        show_status(tr_("Com", "Com"), tr_("meas_failure", "Measurement failed - Com Port closed"));
    }
}

// ------------------------------------------------------- lists and ranges

void Tmain_Form::build_channel_lists()
{
    T_ChannelListObserver& registry = T_ChannelListObserver::getInstance();
    T_Device* dev = &A_Device_Handler->device();
    // Names the user typed into the write list are stored before anything is rebuilt, outside
    // TALV2 mode. A failure is logged and does not stop the rebuilding.
    if (!is_TALV2 && write_channel_List) {
        try {
            write_channel_List->store_longnames();
        } catch (const std::exception& e) {
            log(catCore, lError, QString::fromUtf8(e.what()));
        }
    }
    // One row for each list to create. The field is the address of the window's own pointer, so
    // the loop can test it and fill it in.
    struct List {
        T_Channel_List** field;
        QWidget* parent;
        const char* name;
        bool check_boxes, read_only, colours, large;
    };
    const List lists[] = {
        {&read_channel_List, read_channel_panel, "read_channel_list", false, true, false, false},
        {&write_channel_List, channel_group_box2, "write_channel_list", true, false, false, false},
        {&wizard_channel_List, wiz_channel_panel, "wizard_channel_list", true, true, false, false},
        {&wizard_online_channel_List, wiz_channel_online, "wizard_online_channel_list", true, true, true, false},
        {&write_channel_List_tableLogging, table_logging_channel_GroupBox, "table_logging_channel_list", true, false,
         false, false},
        {&large_display, display_form ? display_form->channel_GroupBox : nullptr, "large_display_list", false, false,
         true, true},
    };
    // A list that exists already is kept, with the device it was made for. To get new lists for
    // another logger, free_channel_lists() has to run first, as it sets the pointers back to null.
    for (const List& l : lists) {
        // A page this build does not have gets its list when it comes.
        if (*l.field || !l.parent)
            continue;
        *l.field = new T_Channel_List(this, l.parent, dev, l.check_boxes, l.read_only, l.colours, l.large);
        (*l.field)->_namen(QString::fromLatin1(l.name));
        registry.register_channel_List(*l.field);
    }
    // The device is set and the lists are painted only after the loop has registered them, so the
    // new lists are included.
    registry._Device(dev);
    registry.paint_lists();
    if (online_table_Form) {
        QStringList channels;
        // The table's columns follow the registry's list, the same one online_tick() walks through
        // when it adds values.
        for (const auto& e : registry._Kanal_Liste())
            channels << QString::number(e.ch);
        online_table_Form->set_ch_liste(channels);
        // The table keeps what was read and shows it in the units selected at each showing.
        online_table_Form->set_display([this](int ch, double raw) {
            return online::chart_value(ch, raw, programming_units(rain_catch_cup_size()));
        });
    }
    // Rows start again with the new lists: the next tick raises this to 0.
    act_ind = -1;
    if (online_table_Form)
        online_table_Form->act_index(-1);
    // A page that builds its own chart series gets the mask of active channels, and the built-in
    // chart is then left alone.
    if (wiz_build_chart_series)
        wiz_build_chart_series(dev->ActiveChannels);
    else if (wiz_Chart)
        online::build_chart_series(*wiz_Chart, registry, dev->ActiveChannels);
    if (conductivity_chart_Form) {
        // Only the conductivity logger charts channels 10 and 11 there; no line of another device stays.
        conductivity_chart_Form->clean_wiz_graf_series();
        // Each series is shown or hidden by its own bit in the mask: with ActiveChannels 0x0400,
        // channel 10 is visible and channel 11 is hidden.
        if (dev->Class == 5 && dev->Group == 10)
            for (const auto& e : registry._Kanal_Liste())
                if (isConductivityChannel(e.ch))
                    conductivity_chart_Form->create_wiz_series(e.ch, (dev->ActiveChannels >> e.ch & 1) != 0);
    }
    // The button is looked up by name because it may not exist; it is shown only for class 5,
    // group 10, the same test as for the series above.
    if (auto* conductivity = findChild<QPushButton*>(QStringLiteral("conductivity_chart_btn")))
        conductivity->setHidden(!(dev->Class == 5 && dev->Group == 10));
    // Bit 6 stands for the rain channel: a mask of 0x0048 has bits 6 and 3 set, so the logger
    // counts as a rain catcher. The charts use this flag to choose between rain and pressure.
    device_is_raincatcher = (dev->AvailableChannels >> 6 & 1) != 0;
    if (wiz_dp_Chart) {
        const online::T_Display_Units units = programming_units(rain_catch_cup_size());
        T_Channel_names& names = T_Channel_names::getInstance();
        const QString title = (device_is_raincatcher ? names.get_longname_by_index(6) + QStringLiteral("  -> ")
                                                     : names.get_longname_by_index(0) + QStringLiteral(" -> ")) +
                              tr_("Serial Number", "Serial Number") + QStringLiteral(" : ") +
                              QString::number(dev->SN()) + QStringLiteral("   ") + isolated(dev->Identity());
        // The upper chart is visible only for a logger with rain or with channel 0. It is set up
        // in either case, which also removes the points of the logger before.
        online::init_dp_chart(*wiz_dp_Chart, device_is_raincatcher || (dev->AvailableChannels & 1u) != 0,
                              (device_is_raincatcher ? units.length : units.pressure)._namen(), title);
    }
}

// Takes down the lists so that build_channel_lists() can make them for the next logger. Pointers
// that are null are passed over, so a second call does no harm.
void Tmain_Form::free_channel_lists()
{
    T_ChannelListObserver& registry = T_ChannelListObserver::getInstance();
    for (T_Channel_List** field : {&read_channel_List, &write_channel_List, &wizard_channel_List,
                                   &wizard_online_channel_List, &write_channel_List_tableLogging, &large_display}) {
        if (!*field)
            continue;
        // The list leaves the registry before it is deleted; otherwise the next update of the
        // values would reach a deleted object.
        registry.Unregister_channel_List(*field);
        // No rows of the old device stay behind on the pages.
        (*field)->clean();
        delete *field;
        *field = nullptr;
    }
}

// Collects the measuring range of each channel that has limits and sorts it by kind. Each entry
// holds the limits as the logger gives them and converted to the selected unit, so this has to run
// again after a change of unit, as init_online_graf() does.
void Tmain_Form::build_channel_ranges()
{
    a_range_pressure_list.clear();
    a_range_temperature_list.clear();
    a_range_conductivity_list.clear();
    const T_Device& dev = A_Device_Handler->device();
    const online::T_Display_Units units = programming_units(rain_catch_cup_size());
    T_Channel_names& names = T_Channel_names::getInstance();
    for (const auto& e : T_ChannelListObserver::getInstance()._Kanal_Liste()) {
        // Channels for which device_limits() knows nothing, such as 0 and 6, get no entry at all
        // instead of a range of zero.
        const auto limits = online::device_limits(dev, e.ch);
        if (!limits)
            continue;
        T_CH_RANGE r;
        r._shrt_name = names.get_shortname_by_index(e.ch);
        r._long_name = names.get_longname_by_index(e.ch);
        r._min = limits->first;
        r._max = limits->second;
        // The limits go through the same conversion as the readings: with a pressure factor of
        // 100, limits of 0 and 10 become 0 and 1000.
        r._min_calc = online::display_value(e.ch, r._min, units);
        r._max_calc = online::display_value(e.ch, r._max, units);
        switch (online::channel_kind(e.ch)) {
        case online::ckPressure:
            r._uNi = units.pressure._namen();
            a_range_pressure_list.push_back(r);
            break;
        case online::ckTemperature:
            r._uNi = units.temperature._namen();
            a_range_temperature_list.push_back(r);
            break;
        case online::ckConductivity:
            r._uNi = units.conductivity._namen();
            a_range_conductivity_list.push_back(r);
            break;
        default: break;
        }
    }
    // The view works on the lists handed to it here, so they are assigned before it builds its
    // display.
    if (a_device_range_view) {
        a_device_range_view->_pressures = a_range_pressure_list;
        a_device_range_view->_temperatures = a_range_temperature_list;
        a_device_range_view->_conductivities = a_range_conductivity_list;
        a_device_range_view->build_list();
    }
}

void Tmain_Form::init_online_graf()
{
    // The ranges come first because the axes are scaled from them. They are rebuilt even without a
    // chart, since the range view uses them too.
    build_channel_ranges();
    if (!wiz_Chart)
        return;
    // Scales an axis by the first range with the given short name. When the logger has no such
    // channel, the axis keeps its range.
    auto scale = [](QCPAxis* axis, const T_Range_List& list, const QString& name) {
        for (const T_CH_RANGE& r : list) {
            if (r._shrt_name != name)
                continue;
            // A tenth of the span is added at each end, so that values at the limit do not lie on
            // the edge: a range of 0 to 200 gives an axis from -20 to 220.
            const double span = r._max_calc - r._min_calc;
            axis->setRange(-1e9, 1e9);
            axis->setRange(r._min_calc - span / 10, r._max_calc + span / 10);
            axis->setProperty("scaled", true);
            return;
        }
    };
    scale(wiz_Chart->yAxis, a_range_pressure_list, QStringLiteral("P1"));
    scale(wiz_Chart->yAxis2, a_range_temperature_list, QStringLiteral("TOB1"));
    wiz_Chart->replot();
}

// Brings the water level graph, the charts and the ranges to a newly selected pressure unit.
// Changes of other kinds, and a choice of the same unit, return at once and keep the drawn points.
void Tmain_Form::follow_pressure_unit(const T_UnitChange& change)
{
    if (change.kind != TUnitKind::Pressure || change.before == change.after)
        return;
    const T_UNIT& unit = T_PHYSICAL_UNITS::getInstance()._selected_press_Unit();
    if (waterlevel_graf_Form)
        waterlevel_graf_Form->follow_pressure_unit(unit._factor(), unit._namen(), unit._decimal());
    // Points drawn at the old factor would stand beside new ones under one unit.
    if (wiz_Chart)
        for (int i = 0; i < wiz_Chart->graphCount(); ++i)
            if (online::channel_kind(wiz_Chart->graph(i)->property("channel").toInt()) == online::ckPressure)
                wiz_Chart->graph(i)->data()->clear();
    // For a rain catcher the upper chart shows an amount of rain in the length unit, so its points
    // stay valid when the pressure unit changes.
    if (wiz_dp_Chart && !device_is_raincatcher)
        for (int i = 0; i < wiz_dp_Chart->graphCount(); ++i)
            wiz_dp_Chart->graph(i)->data()->clear();
    init_online_graf();
}

void Tmain_Form::set_waterlevel_graf_case()
{
    // Works on the channels in the registry, so the registry has to hold the lists of the current
    // logger before this is called.
    std::vector<int> channels;
    for (const auto& e : T_ChannelListObserver::getInstance()._Kanal_Liste())
        channels.push_back(e.ch);
    if (waterlevel_graf_Form)
        waterlevel_graf_Form->set_case(online::waterlevel_case(channels));
}

std::uint16_t Tmain_Form::get_active_channel_mask() const
{
    // Sets one bit for each channel that is switched on: channels 1 and 3 give 2 + 8 = 10. Entries
    // without a value object are left out. The result has 16 bits, so only channels 0 to 15 can
    // appear in it.
    std::uint16_t mask = 0;
    for (const auto& e : T_ChannelListObserver::getInstance()._Kanal_Liste())
        if (e.werte && e.werte->_activated_ch())
            mask = std::uint16_t(mask | 1u << e.ch);
    return mask;
}

bool Tmain_Form::conductivity_channel_active() const
{
    // Channels 10 and 11 are the two conductivity channels, so one set bit among them is enough: a
    // mask of 0x0800 gives true through channel 11.
    const std::uint16_t mask = get_active_channel_mask();
    return (mask >> 10 & 1) || (mask >> 11 & 1);
}

// ------------------------------------------------------------- snapshot

void Tmain_Form::show_snapshot_values()
{
    log(catCommunication, lNormal, QStringLiteral("Executing SnapShot Channel Values"));
    // While the snapshot is read, the grid and the gauge give way to their titles. The old values
    // are cleared first, so a snapshot that fails does not leave earlier readings in the grid.
    cur_values->hide();
    device_status_gauge->hide();
    cur_val_title->show();
    device_status_title->show();
    cur_values->setRowCount(1);
    cur_values->clearContents();
    wait_ms(250);
    // The grid and the gauge come back however the snapshot ends.
    const auto shown = qScopeGuard([this] {
        cur_values->show();
        device_status_gauge->show();
    });
    // An exception ends here, in the log and in a message box. The box opens before the method
    // returns, so the guard brings the grid back only after it is closed.
    try {
        take_snapshot();
    } catch (const std::exception& e) {
        log(catCommunication, lError, QStringLiteral("Executing SnapShot : Error Init Device"));
        log(catCommunication, lError, QString::fromUtf8(e.what()));
        platform::messageBox(this, QString(), QStringLiteral("Error Init Device"), platform::PromptIcon::Error);
    }
}

// Reads each measurable channel once into the grid, then the clock, the status and, where there is
// one, the accumulator. On a wired port nothing is read unless the expected logger answers.
void Tmain_Form::take_snapshot()
{
    T_Device_Handler& h = *A_Device_Handler;
    const bool bluetooth = h.selected_port_type == ptBth;
    h.Com_Port_No = h.selected_port;
    // With Bluetooth, the connection is used as it stands: it is neither set up again here nor
    // closed at the end.
    if (bluetooth || h.initDevice(true) == 0) {
        const T_Device& dev = h.device();
        T_Channel_names& names = T_Channel_names::getInstance();
        // Rows are counted apart from channels, so a channel that is not read leaves no gap in the
        // grid.
        int row = 0;
        for (const auto& e : T_ChannelListObserver::getInstance()._Kanal_Liste()) {
            if (!online::reads_channel(e.ch, dev.Class, dev.Group))
                continue;
            // A failed read gives "----", which is written to the grid and the log like a value,
            // so the other channels are still read.
            const QString value = read_channel_value(e.ch);
            // The row has to exist before its items are set, because a QTableWidget does not take
            // an item outside its rows. The table then owns the items.
            cur_values->setRowCount(row + 1);
            cur_values->setItem(row, 0, new QTableWidgetItem(names.get_longname_by_index(e.ch)));
            cur_values->setItem(row, 1, new QTableWidgetItem(value));
            log(catCommunication, lNormal, names.get_longname_by_index(e.ch) + QStringLiteral(" -> ") + value);
            ++row;
        }
        // The clock, the status and the accumulator are asked for before the wired port is closed
        // below.
        read_device_clock_and_status();
        if (online::has_accumulator(dev.Class, dev.Group))
            show_accu_status();
        if (!bluetooth)
            h.ClosePort();
    }
}

// Reads the charge byte and the voltage, lets accu_view() judge them and puts the result on the
// page. The running animation is stopped first, so it cannot draw over the new state.
void Tmain_Form::show_accu_status()
{
    F_Accu_Satus = {};
    accu_animation->stop();
    eco_load_status->clear();
    eco_load_status->setProperty("animation", QString());
    T_Device_Handler& h = *A_Device_Handler;
    const std::uint8_t address = h.device().Device_Adress;
    // Each reading stays empty when its request fails, so accu_view() can tell a missing value
    // from a real zero.
    std::optional<std::uint8_t> charge;
    std::uint8_t d[5] = {};
    if (h.bus().F92_WQ(address, bus::parCharge, d[0], d[1], d[2], d[3], d[4]) == bus::rsOk)
        charge = d[4];
    std::optional<float> voltage;
    float value = 0;
    std::uint8_t stat = 0;
    if (h.bus().F73_WQ(address, accuVoltageChannel, value, stat) == bus::rsOk)
        voltage = value;
    const online::T_Accu_View v = online::accu_view(charge, voltage);
    F_Accu_Satus = v.status;
    eco_load_status->setVisible(v.visible);
    accu_volt->setVisible(v.visible);
    if (!v.voltage_text.isEmpty())
        accu_volt->setText(v.voltage_text);
    eco_load_status->setProperty("animation", v.animation);
    eco_load_status->setToolTip(v.explanation);
    accu_state_lbl->setText(v.explanation);
    accu_state_lbl->setVisible(v.visible);
    accu_frame = 0;
    // The first picture is drawn at once, without waiting for the timer. The timer starts only
    // when there is something to animate.
    eco_load_status->setPixmap(online::accu_picture(v.animation, accu_frame));
    if (!v.animation.isEmpty())
        accu_animation->start();
}

namespace online {

bool has_accumulator(int device_class, int group)
{
    return device_class == 5 && group >= 7 && group <= 9;
}

// Turns the two readings into what the page shows. The later tests overwrite the earlier ones, so
// a failure wins over fast charging, and fast charging over charging. A byte of 6 (bits 2 and 1)
// gives FAST, and 5 (bits 2 and 0) gives FAILURE. A byte of 4 gives POWERLOW at 3.1 V and STATISCH
// at 3.5 V.
T_Accu_View accu_view(std::optional<std::uint8_t> charge_byte, std::optional<float> voltage)
{
    // Without a voltage reading the accumulator counts as low.
    constexpr float lowVoltage = 3.2f;
    T_Accu_View v;
    // Without a charge byte the three flags stay false, so nothing is visible and no animation is
    // named.
    if (charge_byte) {
        v.status.charging = (*charge_byte >> 2 & 1) != 0;
        v.status.fast_charging = (*charge_byte >> 1 & 1) != 0;
        v.status.failure = (*charge_byte & 1) != 0;
    }
    v.visible = v.status.charging || v.status.fast_charging || v.status.failure;
    // One decimal is shown, so 3.27 reads "3.3 [V]". The text is set whether or not the
    // accumulator is visible.
    if (voltage)
        v.voltage_text = QString::number(double(*voltage), 'f', 1) + QStringLiteral(" [V]");
    const float volts = voltage.value_or(lowVoltage);
    if (v.status.charging && !v.status.fast_charging) {
        const bool low = volts <= lowVoltage;
        v.animation = low ? QStringLiteral("POWERLOW") : QStringLiteral("STATISCH");
        v.explanation = low ? tr_("accu_low", "Accumulator is charging, its voltage is low")
                            : tr_("accu_charging", "Accumulator is charging");
    }
    if (v.status.fast_charging) {
        v.animation = QStringLiteral("FAST");
        v.explanation = tr_("accu_fast", "Accumulator is fast charging");
    }
    if (v.status.failure) {
        v.animation = QStringLiteral("FAILURE");
        v.explanation = tr_("accu_failure", "Accumulator failure: please have the logger checked");
    }
    return v;
}

// Draws one frame of the battery symbol. An empty name gives a transparent picture. The frame
// should lie between 0 and accuFrames - 1, otherwise the bar of the normal animations would run
// past the case.
QPixmap accu_picture(const QString& animation, int frame)
{
    QPixmap pm(44, 22);
    pm.fill(Qt::transparent);
    if (animation.isEmpty())
        return pm;
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(1, 1, 38, 19);
    p.fillRect(40, 7, 3, 8, Qt::black);
    const bool failure = animation == QLatin1String("FAILURE");
    const QColor fill = failure                                  ? QColor(220, 0, 0)
                        : animation == QLatin1String("POWERLOW") ? QColor(255, 150, 0)
                                                                 : QColor(40, 180, 40);
    if (failure) {
        // The cross is drawn on even frames only, so it blinks as the frames advance.
        if (frame % 2 == 0) {
            p.setPen(QPen(fill, 3));
            p.drawLine(10, 4, 30, 17);
            p.drawLine(10, 17, 30, 4);
        }
        return pm;
    }
    // FAST moves two steps for each frame and wraps by the remainder; the others move one step and
    // fill all 33 pixels at the last frame. The multiplication below comes before the division, as
    // integers would otherwise round the share down to 0.
    const int steps = animation == QLatin1String("FAST") ? (frame * 2) % accuFrames + 1 : frame + 1;
    p.fillRect(4, 4, 33 * steps / accuFrames, 14, fill);
    return pm;
}

// Gives the limits in the logger's own units; build_channel_ranges() converts them. Channels 10
// and 11 share one range. For channels 0, 6, 8 and 9, among others, there is no result, so callers
// must test it before use.
std::optional<std::pair<double, double>> device_limits(const T_Device& dev, int ch)
{
    switch (ch) {
    case 1: return std::pair{double(dev.P1Min), double(dev.P1Max)};
    case 2: return std::pair{double(dev.P2Min), double(dev.P2Max)};
    case 3: return std::pair{double(dev.TMin), double(dev.TMax)};
    case 4: return std::pair{double(dev.TOB1Min), double(dev.TOB1Max)};
    case 5: return std::pair{double(dev.TOB2Min), double(dev.TOB2Max)};
    case 10:
    case 11: return std::pair{double(dev.ConductivityMin), double(dev.ConductivityMax)};
    default: return std::nullopt;
    }
}

// Replaces all series of the chart, and with them their points. Conductivity is left out because
// it has its own chart window. Temperature uses the right axis and the other kinds the left.
void build_chart_series(QCustomPlot& plot, const T_ChannelListObserver& registry, std::uint16_t active)
{
    plot.clearGraphs();
    T_Channel_names& names = T_Channel_names::getInstance();
    for (const auto& e : registry._Kanal_Liste()) {
        const T_Channel_Kind kind = channel_kind(e.ch);
        if (kind == ckNone || kind == ckConductivity)
            continue;
        QCPGraph* g = plot.addGraph(plot.xAxis, kind == ckTemperature ? plot.yAxis2 : plot.yAxis);
        g->setName(names.get_shortname_by_index(e.ch));
        // The channel number is kept on the graph, since its index need not match the channel.
        // add_chart_value() and follow_pressure_unit() find the graph by this property.
        g->setProperty("channel", e.ch);
        // A channel that is switched off still gets its series, only hidden: with an active mask
        // of 0x000A, channels 1 and 3 are visible.
        g->setVisible((active >> e.ch & 1) != 0);
    }
    plot.replot();
}

namespace {

// Returns the one series of the upper chart and creates it at the first use, so callers need not
// care which of them comes first.
QCPGraph* dp_series(QCustomPlot& dp)
{
    if (dp.graphCount() == 0)
        dp.addGraph()->setName(QStringLiteral("pressure_difference"));
    return dp.graph(0);
}

void set_title(QCustomPlot& plot, const QString& text)
{
    QCPTextElement* title = nullptr;
    // A new plot has one layout row, which holds the axes. A second row is the sign that a title
    // may stand on top; the cast gives null when the top element is something else.
    if (plot.plotLayout()->rowCount() > 1)
        title = qobject_cast<QCPTextElement*>(plot.plotLayout()->element(0, 0));
    if (!title) {
        // The new row pushes the axes down by one. It is added only when no title was found, so
        // repeated calls change the text and do not pile up rows. The layout takes over the title
        // element.
        plot.plotLayout()->insertRow(0);
        title = new QCPTextElement(&plot, QString());
        plot.plotLayout()->addElement(0, 0, title);
    }
    title->setText(text);
}

} // namespace

// Reads back what set_title() wrote, by the same test for a second row, and gives an empty string
// when the plot has no title.
QString chart_title(const QCustomPlot& plot)
{
    if (plot.plotLayout()->rowCount() > 1)
        if (auto* title = qobject_cast<QCPTextElement*>(plot.plotLayout()->element(0, 0)))
            return title->text();
    return QString();
}

void init_dp_chart(QCustomPlot& dp, bool visible, const QString& axis_title, const QString& title)
{
    dp.setVisible(visible);
    dp.yAxis->setLabel(axis_title);
    set_title(dp, title);
    // The old points are removed because the axis may now stand for another quantity or another
    // logger.
    dp_series(dp)->data()->clear();
    dp.replot();
}

void set_axis_titles(QCustomPlot* chart, QCustomPlot* dp, const T_Display_Units& units, bool raincatcher)
{
    // Either chart may be missing, so each is tested by itself. The upper one carries the length
    // unit for a rain catcher and the pressure unit otherwise.
    if (chart) {
        chart->yAxis->setLabel(units.pressure._namen());
        chart->yAxis2->setLabel(units.temperature._namen());
    }
    if (dp)
        dp->yAxis->setLabel(raincatcher ? units.length._namen() : units.pressure._namen());
}

// Adds one point at the current time to the series of its channel, and for channel 0 or 6 also to
// the upper chart. When no series carries the channel, the lower chart stays unchanged.
void add_chart_value(QCustomPlot& plot, QCustomPlot* dp, int ch, double value, bool raincatcher)
{
    // The rain channel is handled under number 0: channel 6 becomes 0, while channel 3 stays 3.
    const int target = ch == 6 ? 0 : ch;
    const double now = double(QDateTime::currentSecsSinceEpoch());
    // Channel 0, or the rain amount, also draws the upper chart.
    if (dp && target == 0) {
        QCPGraph* g = dp_series(*dp);
        g->setPen(QPen(T_Color_Manager::get_Instance().color(raincatcher ? 6 : 0), 2));
        g->addData(now, value);
        dp->rescaleAxes(true);
        // The queued replot waits for the event loop, so the points of several channels added in
        // one tick are drawn together and not one plot at a time.
        dp->replot(QCustomPlot::rpQueuedReplot);
    }
    for (int i = 0; i < plot.graphCount(); ++i) {
        QCPGraph* g = plot.graph(i);
        if (g->property("channel").toInt() != target)
            continue;
        // The point is stored for a hidden series too, so its line is complete if it is shown
        // later. The rescaling takes only visible series into account.
        g->addData(now, value);
        plot.rescaleAxes(true);
        plot.replot(QCustomPlot::rpQueuedReplot);
        return;
    }
}

} // namespace online
