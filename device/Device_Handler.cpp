/*
 * Drives the serial link to one logger: finds and opens the port, asks for class, group and serial
 * number, keeps the device record in step with whichever logger answers, and reads and writes
 * single items of the conductivity sensor. A public sensor operation first passes through
 * openForSensor and initDevice to identify, which opens the port unless it is Bluetooth; a
 * Bluetooth link must therefore be open beforehand. tryUpTo then repeats the bus request with
 * pauses, and an unanswered write is settled by reading the sensor back. F_Device is the state
 * they share, and f_other_loggers_met lets a running sensor command notice that the record has
 * changed hands.
 */
#include "device/Device_Handler.h"

#include "core/FormatSettings.h"

#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

using namespace handler_const;

namespace {

// The static sits inside a function so that it is constructed on first use, whatever the order of
// static initialisation elsewhere. Resetting the pointer destroys the handler but leaves the
// holder ready for the next getInstance.
std::unique_ptr<T_Device_Handler>& deviceHandlerHolder()
{
    static std::unique_ptr<T_Device_Handler> instance;
    return instance;
}

T_PortType portType(platform::PortKind kind)
{
    switch (kind) {
    case platform::PortKind::Usb: return ptUSB;
    case platform::PortKind::Bluetooth: return ptBth;
    case platform::PortKind::Serial: break;
    }
    return ptSerial;
}

// Two entries are the same port when path and number agree. Description and type are left out, so
// a changed driver text alone does not count as a removal and an arrival.
bool contains(const T_Port_List& list, const T_Com_Port_Description& p)
{
    return std::any_of(list.begin(), list.end(), [&](const T_Com_Port_Description& q) {
        return q.port_name == p.port_name && q.port_number == p.port_number;
    });
}

// True when some port of `from` is missing in `in`.
bool anyMissing(const T_Port_List& from, const T_Port_List& in)
{
    return std::any_of(from.begin(), from.end(), [&](const T_Com_Port_Description& p) { return !contains(in, p); });
}

constexpr char portConnectedText[] = "serial/parallel port device connected";
constexpr char portDisconnectedText[] = "serial/parallel port device disconnected";

// The gain-correction item of a measuring range; `fallback` stands for any other range.
std::uint8_t gainItem(int range, int highestNamed, std::uint8_t fallback)
{
    // Items run consecutively from 33: range 3 gives 33 + 3 - 1 = 35. A caller that passes 3 as
    // highestNamed sends range 4 to the fallback, which is item 36 and so the same item the
    // formula would give.
    return range >= 1 && range <= highestNamed ? std::uint8_t(itemGainRange1 + range - 1) : fallback;
}

} // namespace

namespace {
T_Device_Handler::PortLister& instanceLister()
{
    static T_Device_Handler::PortLister lister;
    return lister;
}

// Atomic because it is set from outside the handler while OpenPort may be reading it on another
// thread.
std::atomic<std::int32_t> leastAnswerWaitMs{0};
} // namespace

// Takes effect only for a handler made later: getInstance reads the lister at construction, and an
// existing handler keeps its own copy.
void T_Device_Handler::setInstancePortLister(PortLister lister)
{
    instanceLister() = std::move(lister);
}

void T_Device_Handler::setLeastAnswerWait(std::int32_t ms)
{
    leastAnswerWaitMs = ms;
}

T_Device_Handler& T_Device_Handler::getInstance(QObject* hWnd)
{
    auto& h = deviceHandlerHolder();
    // The receiver is filled in only while there is none. Since f_hWnd is a QPointer, it also
    // becomes empty when the receiver is destroyed, and the next call with an object then supplies
    // a new one.
    if (!h)
        h = std::make_unique<T_Device_Handler>(hWnd, std::make_unique<T_Bus>(), instanceLister());
    else if (!h->f_hWnd && hWnd)
        h->f_hWnd = hWnd; // a caller before the main window gave no receiver
    return *h;
}

void T_Device_Handler::resetInstance()
{
    deviceHandlerHolder().reset();
}

T_Device_Handler::T_Device_Handler(QObject* hWnd, std::unique_ptr<T_Bus> bus, PortLister lister)
    : f_hWnd(hWnd), f_lister(std::move(lister)), A_Bus(std::move(bus))
{
    if (!f_lister)
        f_lister = [] { return platform::listSerialPorts(platform::systemPortListSource()); };
    // One reading seeds all three lists, so the first poll compares against the ports present at
    // construction and does not report them as newly arrived.
    read_port_list(f_Port_List_at_startUP);
    f_Port_List = f_Port_List_at_startUP;
    f_polled_ports = f_Port_List;
    F_Device.pause = f_pause;
}

T_Device_Handler::~T_Device_Handler() = default;

void T_Device_Handler::renew_device()
{
    // Builds a default record and moves it over the old one, so a field added to T_Device is
    // cleared by default. Only what is copied here survives; the pause has to be carried over as
    // well, or the model would lose the one set by setPause.
    T_Device fresh;
    fresh.Device_Adress = F_Device.Device_Adress;
    fresh.read_recordROM_bus_like = F_Device.read_recordROM_bus_like;
    fresh.pause = F_Device.pause;
    F_Device = std::move(fresh);
}

void T_Device_Handler::setPause(DevicePause pause)
{
    // The handler's copy is taken first because the next line moves the argument away.
    f_pause = pause;
    F_Device.pause = std::move(pause);
}

void T_Device_Handler::log(TMode mode, const QString& text) const
{
    if (f_log)
        f_log(catCommunication, mode, text);
    else
        TLogFile::getInstance().addEvent(catCommunication, mode, text);
}

void T_Device_Handler::post(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) const
{
    platform::postMessage(f_hWnd.data(), msg, wParam, lParam);
}

void T_Device_Handler::read_port_list(T_Port_List& list) const
{
    list.clear();
    for (const platform::SerialPortEntry& e : f_lister())
        list.push_back({e.description, e.path, e.number, portType(e.kind), false});
}

const T_Port_List& T_Device_Handler::_Port_List()
{
    // Refills the member and returns a reference to it, so entries held from an earlier call do
    // not outlive the next one.
    read_port_list(f_Port_List);
    return f_Port_List;
}

const T_Port_List& T_Device_Handler::_Port_List_at_startUP()
{
    read_port_list(f_Port_List_at_startUP);
    return f_Port_List_at_startUP;
}

void T_Device_Handler::poll_ports()
{
    T_Port_List now;
    read_port_list(now);
    // Both directions are compared before f_polled_ports is overwritten; afterwards the difference
    // would be gone.
    const bool removed = anyMissing(f_polled_ports, now);
    const bool added = anyMissing(now, f_polled_ports);
    // The poll keeps a list of its own because _Port_List() refreshes f_Port_List at any time.
    // Comparing with that one would lose a change that such a call had already picked up between
    // two ticks.
    f_polled_ports = now;
    if (!removed && !added)
        return;
    f_Port_List = now;
    const QString stamp = DateTimeToStr(Now()) + QLatin1Char('\t');
    // One poll can see both, for instance when a device returns under another path within the
    // second. The removal is then posted before the arrival.
    if (removed) {
        f_Device_Connection_Msg = stamp + QLatin1String(portDisconnectedText);
        post(platform::WM_DEVICE_CONNECTION, 0, 0);
    }
    if (added) {
        f_Device_Connection_Msg = stamp + QLatin1String(portConnectedText);
        post(platform::WM_DEVICE_CONNECTION, 1, 1);
    }
}

void T_Device_Handler::start_port_poll()
{
    // The timer is made on first use, in the thread that starts the polling, and needs that
    // thread's event loop. The handler owns it, so the captured this does not outlive the handler.
    // A second start merely restarts the interval.
    if (!f_poll_timer) {
        f_poll_timer = std::make_unique<QTimer>();
        QObject::connect(f_poll_timer.get(), &QTimer::timeout, [this] { poll_ports(); });
    }
    f_poll_timer->start(portPollInterval);
}

void T_Device_Handler::stop_port_poll()
{
    if (f_poll_timer)
        f_poll_timer->stop();
}

// Makes up to five attempts with a policy per port type and leaves the result in f_port_is_open.
// The timeout is worked out afresh on each call, so a value set in ComTimeout from outside does
// not last beyond it.
bool T_Device_Handler::OpenPort()
{
    ComTimeout = defaultTimeoutMs;
    // Bus-like reading with an address from 251 up gets 2000 ms instead of 500. On Bluetooth the
    // loop below replaces either value with 1500.
    if (F_Device.read_recordROM_bus_like && F_Device.Device_Adress >= busLikeFirstAddress)
        ComTimeout = busLikeTimeoutMs;
    bool opened = false;
    for (int attempt = 0; attempt < openAttempts && !opened; ++attempt) {
        if (selected_port_type == ptBth) {
            // A Bluetooth link stays open; closing and reopening it costs a new pairing handshake.
            ComTimeout = bluetoothTimeoutMs;
            A_Bus->set_sleep_open_port(bluetoothSleepOpenPortMs);
            A_Bus->set_perform_close_at_start(false);
            log(lNormal, QStringLiteral("Open Bluetooth-Port"));
        } else {
            // Other port types are closed and given 20 ms before each attempt, so a retry starts
            // from a closed port and not from a half-opened one.
            A_Bus->CloseComPort();
            f_pause(pauseBeforeOpen);
            A_Bus->set_sleep_open_port(sleepOpenPortMs);
            A_Bus->set_perform_close_at_start(true);
            log(lNormal,
                selected_port_type == ptUSB ? QStringLiteral("Open USB-Port") : QStringLiteral("Open RS232-Port"));
        }
        // The larger of the two waits applies, limited to what the 16-bit parameter of OpenComPort
        // can hold: 500 with a minimum of 0 stays 500, while a minimum of 40000 becomes 32767
        // instead of wrapping to a negative number.
        const std::int32_t answerWait = std::clamp<std::int32_t>(std::max(ComTimeout, leastAnswerWaitMs.load()), 0,
                                                                  std::numeric_limits<std::int16_t>::max());
        opened = A_Bus->OpenComPort(std::int16_t(Com_Port_No), std::int16_t(answerWait), ComBaudrate,
                                    std::int16_t(ComParity)) == bus::rsOk;
    }
    f_port_is_open = opened;
    if (!opened)
        logOpenFailure();
    return opened;
}

void T_Device_Handler::logOpenFailure()
{
    // An errno value; 0 means that no system reason is known, and the message then names only the
    // port. Permission and busy errors get a hint because the user can resolve those.
    const int err = A_Bus->lastOpenError();
    QString text = QStringLiteral("Port %1 could not be opened").arg(Com_Port_No);
    if (err != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
    if (err == EACCES || err == EPERM)
        text += QStringLiteral(" (no permission on the device: the user must be allowed to use serial ports,"
                               " usually by membership of the group \"dialout\")");
    else if (err == EBUSY || err == EWOULDBLOCK)
        text += QStringLiteral(" (the port is in use by another program)");
    log(lError, text);
}

bool T_Device_Handler::ClosePort()
{
    const bool closed = A_Bus->CloseComPort() == bus::rsOk;
    // Cleared even when closing reports an error, so _port_open() does not go on claiming a usable
    // port.
    f_port_is_open = false;
    return closed;
}

std::int32_t T_Device_Handler::wake_up_Device()
{
    // A Bluetooth link is expected to be open already and is used as it stands; other types are
    // opened here, and only their failure yields -2.
    if (selected_port_type != ptBth && !OpenPort())
        return -2;
    A_Bus->SetRepeatIfError(false);
    std::uint8_t cls, group, year, week, buffer, state;
    for (int i = 0; i < identifyTries; ++i)
        if (A_Bus->F48(F_Device.Device_Adress, cls, group, year, week, buffer, state) == bus::rsOk)
            return 0;
    return -1;
}

// Asks for class and group first, then for the serial number, and touches the record only once it
// is clear whose answer this is. An unknown record (serial number 0) takes over what it finds; a
// known one is compared and, on a difference, renewed before the new numbers go in.
T_Identity T_Device_Handler::identify(bool do_open_port, int tries)
{
    // A port that cannot be opened is a port failure, not an unsupported device.
    if (do_open_port && !OpenPort())
        return T_Identity::portFailed;
    // The loops here do the repeating, so that `tries` and `cancel` bound the number of requests.
    A_Bus->SetRepeatIfError(false);
    std::uint8_t cls = 0, group = 0, year = 0, week = 0, buffer = 0, state = 0;
    bool answered = false;
    // The pause follows a successful answer too, which keeps a gap before the serial number is
    // requested. `cancel` is looked at before each try, so a scan stops after the request in
    // progress.
    for (int i = 0; i < tries && !answered && !cancel; ++i) {
        answered = A_Bus->F48(F_Device.Device_Adress, cls, group, year, week, buffer, state) == bus::rsOk;
        f_pause(identifyPause);
    }
    // Checked before `answered`: a cancelled scan reports portFailed even if the logger has just
    // replied, and the record stays untouched.
    if (cancel)
        return T_Identity::portFailed;
    // Silence says nothing about the device's kind: only an answer can be unsupported.
    if (!answered)
        return T_Identity::none;

    const bool known = F_Device.SN() != 0;
    const bool otherClass = known && (cls != F_Device.Class || group != F_Device.Group);
    // The three checks come last because they judge the numbers just stored. Where the record is
    // renewed, this must run after renew_device, which would otherwise wipe the new identity.
    const auto takeNumbers = [&] {
        F_Device.Class = cls;
        F_Device.Group = group;
        F_Device.Year = year;
        F_Device.Week = week;
        F_Device.Buffer = buffer;
        F_Device.state = state;
        F_Device.check_firmware_version();
        F_Device.check_conductivity_available();
        F_Device.check_is_supported_device();
    };
    // A logger the record knows was accepted when it was read. Another one, supported or not, is
    // named by its serial number below; its table of contents then says whether it is supported.
    if (!known && !is_supported_identity(cls, group)) {
        // The numbers are kept so that the record shows what was found, but no serial number is
        // set here, so the next identification starts again from an unknown logger.
        takeNumbers();
        post(platform::WM_DEVICE_STATUS, statusNotSupported, 1);
        return T_Identity::none;
    }
    std::int32_t sn = 0;
    if (!tryUpTo(tries, identifyPause, [&] { return A_Bus->F69(F_Device.Device_Adress, sn); })) {
        // A different class or group proves another logger even without its serial number, so the
        // old data must not stay beside the new numbers. If the class matches, a known record is
        // left as it was.
        if (otherClass)
            renew_device();
        if (!known || otherClass)
            takeNumbers();
        return T_Identity::none;
    }
    const bool otherSerial = known && serial_number_magnitude(sn) != F_Device.SN();
    if (otherClass || otherSerial) {
        // Logged before the renewal, because the text still needs the old record's serial number,
        // class and group.
        log(lError, QStringLiteral("Another logger at the port: SN %1, class %2, group %3 (the record was SN %4, "
                                   "class %5, group %6)")
                        .arg(serial_number_magnitude(sn))
                        .arg(cls)
                        .arg(group)
                        .arg(F_Device.SN())
                        .arg(F_Device.Class)
                        .arg(F_Device.Group));
        renew_device();
        ++f_other_loggers_met;
    }
    takeNumbers();
    F_Device.set_SN(sn);
    if (!otherClass && !otherSerial)
        return T_Identity::same;
    // Posted only after the record carries the new identity, so a receiver that looks at it finds
    // the logger named. If class and serial number both differ, the result is otherClass.
    post(platform::WM_DEVICE_STATUS, statusOtherLogger, 0);
    return otherClass ? T_Identity::otherClass : T_Identity::otherSerial;
}

std::int32_t T_Device_Handler::initDevice(bool do_open_port)
{
    switch (identify(do_open_port)) {
    case T_Identity::same: return 0;
    case T_Identity::otherSerial:
    case T_Identity::otherClass: return 1;
    case T_Identity::none: return -1;
    case T_Identity::portFailed: break;
    }
    return -2;
}

// Pauses after every try, the successful one included, so that the next request does not follow at
// once. With ten tries and 100 ms, a silent sensor costs one second of pauses on top of the answer
// waits.
bool T_Device_Handler::tryUpTo(int tries, std::chrono::milliseconds pauseAfter, const std::function<std::int16_t()>& op)
{
    for (int i = 0; i < tries; ++i) {
        const bool ok = op() == bus::rsOk;
        f_pause(pauseAfter);
        if (ok)
            return true;
    }
    return false;
}

// The check for another logger has to precede the identification: the record was renewed for the
// logger found, so a second identification would report `same` and let the command continue on the
// wrong device.
bool T_Device_Handler::openForSensor()
{
    // A command that met another logger reaches no sensor any more, whichever logger the record names now.
    if (sensor_command_met_other_logger())
        return false;
    return initDevice(selected_port_type != ptBth) == 0;
}

T_Sensor_Write T_Device_Handler::writeSensor(const std::function<std::int16_t()>& op,
                                             std::chrono::milliseconds pauseAfter,
                                             const std::function<std::optional<bool>()>& holds)
{
    if (!openForSensor())
        return {T_Sensor_Write::not_written};
    // Stays set once any try went without a clear answer. If the first try is lost and the later
    // ones are refused, the first may still have been carried out, so the sensor is read back all
    // the same.
    bool unanswered = false;
    const bool written = tryUpTo(sensorTries, pauseAfter, [&] {
        const std::int16_t r = op();
        unanswered = unanswered || r == bus::rsNoAnswer || r == bus::rsReadError || r == bus::rsBadAnswer;
        return r;
    });
    if (written)
        return {T_Sensor_Write::written};
    // Only a clear refusal, or a request that never went out, says that nothing was written.
    if (!unanswered)
        return {T_Sensor_Write::not_written};
    // No clear answer: the sensor may have carried it out all the same; what it holds decides.
    const std::optional<bool> held = holds ? holds() : std::nullopt;
    const QString found = !held   ? QStringLiteral("unknown")
                          : *held ? QStringLiteral("taken")
                                  : QStringLiteral("not taken");
    log(lError, QStringLiteral("Sensor write unanswered; read back: %1").arg(found));
    if (!held)
        return {T_Sensor_Write::unknown};
    return {*held ? T_Sensor_Write::written : T_Sensor_Write::not_written};
}

T_Sensor_Write T_Device_Handler::writeSensorSingle(std::uint8_t item, float value, std::chrono::milliseconds pauseAfter)
{
    std::uint8_t status = 0;
    // The read-back uses the connection and identification that writeSensor has just established;
    // going through readSensorSingle would identify again and might reopen the port.
    return writeSensor([&] { return A_Bus->F170_conductivity_write_Single(sensorAddress, item, value, status); },
                       pauseAfter, [&]() -> std::optional<bool> {
                           float held = 0;
                           if (!tryUpTo(sensorTries, sensorPause, [&] {
                                   return A_Bus->F0_conductivity_read_Single(sensorAddress, item, held);
                               }))
                               return std::nullopt;
                           // An exact comparison: a value the sensor hands back rounded counts as
                           // not taken.
                           return held == value;
                       });
}

float T_Device_Handler::readSensorSingle(std::uint8_t item)
{
    if (!openForSensor())
        return sensorReadFailed;
    // The result is -999 both when the logger cannot be reached and when the item is not answered;
    // callers must test for it before using the value.
    float value = 0;
    const bool read = tryUpTo(sensorTries, sensorPause,
                              [&] { return A_Bus->F0_conductivity_read_Single(sensorAddress, item, value); });
    return read ? value : sensorReadFailed;
}

T_Sensor_Write T_Device_Handler::writeRange(const std::function<std::optional<bool>()>& holds)
{
    // A record that holds no range read from a sensor has none to give one.
    if (F_Device.conductivity_meas_range < 0 || F_Device.conductivity_meas_range > 4)
        return {T_Sensor_Write::not_written};
    std::uint8_t status = 0;
    // Tried as often as every other sensor write: one lost answer must not leave a calibration half-done.
    return writeSensor(
        [&] {
            // The range is taken from the device record at each try, so the caller must have
            // stored the new range there before calling.
            return A_Bus->F170_conductivity_write_ByteBuffer(
                sensorAddress, itemMeasRange, std::uint8_t(F_Device.conductivity_meas_range), 0, 0, 0, status);
        },
        sensorPause, holds);
}

// Neither opens the port nor identifies the logger; it is meant to run inside a write that has
// done both.
std::optional<std::uint8_t> T_Device_Handler::readRange()
{
    std::uint8_t held = 0, b1 = 0, b2 = 0, b3 = 0, status = 0;
    if (!tryUpTo(sensorTries, sensorPause, [&] {
            return A_Bus->F0_conductivity_read_ByteBuffer(sensorAddress, itemMeasRange, held, b1, b2, b3, status);
        }))
        return std::nullopt;
    return held;
}

T_Sensor_Write T_Device_Handler::set_conductivity_range()
{
    // The range read back cannot tell whether an activation took; a sensor that still answers
    // counts it as not done, so that a command puts back what it was to activate.
    return writeRange([&]() -> std::optional<bool> {
        if (!readRange())
            return std::nullopt;
        return false;
    });
}

T_Sensor_Write T_Device_Handler::change_conductivity_range(std::int32_t from)
{
    // With an unchanged range the read-back would match whether or not the write took, and so
    // prove nothing; that case is handled as a mere activation.
    if (from == F_Device.conductivity_meas_range)
        return set_conductivity_range();
    return writeRange([&]() -> std::optional<bool> {
        const std::optional<std::uint8_t> held = readRange();
        if (!held)
            return std::nullopt;
        // Going from 2 to 3, a read-back of 3 means written and 2 means not written. The record's
        // range lies between 0 and 4 here, as writeRange has checked, so it fits the byte that was
        // sent.
        return *held == F_Device.conductivity_meas_range;
    });
}

T_Sensor_Write T_Device_Handler::init_gain_for_selected_conductivity_range()
{
    return writeSensorSingle(gainItem(F_Device.conductivity_meas_range, 3, itemGainRange4), 1.0f, shortSensorPause);
}

T_Sensor_Write T_Device_Handler::init_gain_for_all_conductivity_ranges(int* ranges_written)
{
    // The order must follow the ranges, since range n uses entry n - 1.
    float* corrections[] = {&F_Device.conductivity_corr_range1, &F_Device.conductivity_corr_range2,
                            &F_Device.conductivity_corr_range3, &F_Device.conductivity_corr_range4};
    for (int range = 1; range <= 4; ++range) {
        const T_Sensor_Write w = writeSensorSingle(gainItem(range, 4, itemGainRange4), 1.0f, shortSensorPause);
        // Stops at the first range that fails. If range 3 fails, the record's corrections for 1
        // and 2 are already 1.0 and ranges_written is 2. If range 1 fails, ranges_written is not
        // touched, so the caller must set it to 0 beforehand.
        if (!w)
            return w;
        *corrections[range - 1] = 1.0f;
        if (ranges_written)
            *ranges_written = range;
    }
    return {T_Sensor_Write::written};
}

T_Sensor_Write T_Device_Handler::write_gain_for_selected_conductivity_range(float gain)
{
    const int range = F_Device.conductivity_meas_range;
    // Without a chosen range there is no item to write the gain to.
    if (range < 1 || range > 4)
        return {T_Sensor_Write::not_written};
    // Only the sensor is written; the matching correction in the device record is not changed
    // here.
    return writeSensorSingle(gainItem(range, 4, itemGainRange4), gain, sensorPause);
}

float T_Device_Handler::read_gain_for_selected_conductivity_range()
{
    return readSensorSingle(gainItem(F_Device.conductivity_meas_range, 3, itemGainRange4));
}

T_Sensor_Write T_Device_Handler::write_conductivity_gain(int range, float gain)
{
    if (range < 1 || range > 4)
        return {T_Sensor_Write::not_written};
    return writeSensorSingle(gainItem(range, 4, itemGainRange4), gain, sensorPause);
}

float T_Device_Handler::read_conductivity_gain(int range)
{
    if (range < 1 || range > 4)
        return sensorReadFailed;
    return readSensorSingle(gainItem(range, 4, itemGainRange4));
}

T_Sensor_Write T_Device_Handler::write_temperature_coefficent_medium(float T_coeff)
{
    // The record follows only a confirmed write. With an unknown outcome it keeps the old
    // coefficient, although the sensor may hold the new one.
    const T_Sensor_Write w = writeSensorSingle(itemTempCoeff, T_coeff, sensorPause);
    if (w)
        F_Device.Conductivity_TemperatureCoeff_Media = T_coeff;
    return w;
}

float T_Device_Handler::read_temperature_coefficent_medium()
{
    return readSensorSingle(itemTempCoeff);
}

T_Sensor_Write T_Device_Handler::write_cell_constant(float cellconst)
{
    // As with the temperature coefficient, the record changes only when the write is confirmed.
    const T_Sensor_Write w = writeSensorSingle(itemCellConstant, cellconst, sensorPause);
    if (w)
        F_Device.Conductivity_CellConstant = cellconst;
    return w;
}

float T_Device_Handler::read_cell_constant()
{
    return readSensorSingle(itemCellConstant);
}

// Sends the access code as two bytes, high byte first, or zeros to end the access. There is no
// read-back here, so false can also mean that the sensor took the request but its answer was lost.
bool T_Device_Handler::enable_config_conductivity(bool enab)
{
    if (!openForSensor())
        return false;
    const std::uint8_t hi = enab ? std::uint8_t(sensorAccessCode >> 8) : 0;
    const std::uint8_t lo = enab ? std::uint8_t(sensorAccessCode & 0xFF) : 0;
    std::uint8_t status = 0;
    return tryUpTo(sensorTries, sensorPause, [&] {
        return A_Bus->F170_conductivity_write_ByteBuffer(sensorAddress, itemConfigEnable, hi, lo, 0, 0, status);
    });
}
