/*
 * Runs the serial exchange with the devices: opens and closes the port, converts numbers to and
 * from bytes, and sends a request and checks its reply. An exchange goes from
 * transceive_with_retry to transceive, which adds the CRC, writes, reads and hands the bytes to
 * checkAnswer. Request and reply share one buffer, with the reply always behind the request and
 * its CRC, whether or not the line echoes. OpenComPort must have succeeded before an exchange, and
 * a cancel holds until Start is called.
 */
#include "bus_new.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>

using namespace bus;

namespace {

constexpr std::uint16_t crcStart = 0xFFFF;
constexpr std::uint16_t crcPolynomial = 0xA001;
constexpr std::uint8_t exceptionFlag = 128;
// Function 85 answers with address and function code only.
constexpr std::uint8_t fnAddressOnlyAnswer = 85;

bool validBaud(std::int32_t baud)
{
    return std::find(baudRates.begin(), baudRates.end(), baud) != baudRates.end();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

T_Bus::T_Bus() : T_Bus(platform::makeSerialPort())
{
}

// Takes ownership of the port. Start sets the cancel and echo flags; the log goes to the log file
// until setLogSink replaces it.
T_Bus::T_Bus(std::unique_ptr<platform::SerialTransport> port) : f_port(std::move(port))
{
    Start();
    f_log = [](TCategory c, TMode m, const QString& s) { TLogFile::getInstance().addEvent(c, m, s); };
}

// Closing writes a log line, so whatever a custom sink refers to must outlive the bus.
T_Bus::~T_Bus()
{
    CloseComPort();
}

// An empty sink turns logging off, as log tests it before the call.
void T_Bus::setLogSink(LogSink sink)
{
    f_log = std::move(sink);
}

void T_Bus::log(TMode mode, const QString& text)
{
    if (f_log)
        f_log(catCommunication, mode, text);
}

// A hook replaces the wait completely and also sees zero or negative times; without one these
// return at once.
void T_Bus::pause(int ms) const
{
    if (f_pause_hook)
        f_pause_hook(ms);
    else if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---------------------------------------------------------------- port

bool T_Bus::openPort(std::int16_t intPort, std::int32_t longBaud, std::int16_t intParity)
{
    const QString path = platform::serialPortPath(intPort);
    // An empty path means there is no device name for this number; open is then not tried and
    // ENOENT stands in as the error.
    if (path.isEmpty() || !f_port->open(path)) {
        f_last_open_error = path.isEmpty() ? ENOENT : f_port->error();
        pause(_intTimeout);
        log(lError,
            QStringLiteral("ERROR Open Port : INVALID_HANDLE_VALUE %1: %2")
                .arg(path.isEmpty() ? QStringLiteral("[%1]").arg(intPort) : path, systemError(f_last_open_error)));
        return false;
    }
    // Any failure after the device was opened lets it go again, so a later
    // opening is not refused by a handle this bus forgot.
    const auto failAfterOpen = [&](const char* what) {
        // The error is fetched before close, which could replace it.
        f_last_open_error = f_port->error();
        f_port->close();
        pause(_intTimeout);
        log(lError, QStringLiteral("ERROR Open Port : ") + QLatin1String(what));
        return false;
    };
    if (!f_port->configure(longBaud, intParity))
        return failAfterOpen("Set Com State DCB");
    if (!f_port->raiseDtr())
        return failAfterOpen("EscapeCommFunction");
    return true;
}

// Checks the arguments, reuses the port if it is already held with the same settings, and
// otherwise closes and opens it. The held settings are stored only after a successful opening, so
// they describe a port that is really open.
std::int16_t T_Bus::OpenComPort(std::int16_t intPort, std::int16_t intTimeout, std::int32_t longBaud,
                                std::int16_t intParity)
{
    if (!validBaud(longBaud)) {
        f_port_opened = false;
        log(lError, QStringLiteral("Wrong Baud Rate :") + QString::number(longBaud));
        return rsPortError;
    }
    if (f_perform_close_at_start && CloseComPort() != 0)
        return rsPortError;
    if (intPort < 1 || intPort > platform::highestPortNumber)
        return rsPortError;
    // Zero or a negative timeout selects the default.
    const std::int16_t timeout = intTimeout > 0 ? intTimeout : bus::defaultTimeoutMs;
    if (f_port->isOpen()) {
        // Opening the port this bus already holds is no second opening.
        if (intPort == f_held_port && longBaud == f_held_baud && intParity == f_held_parity) {
            // A new timeout takes effect even though the port is not opened again.
            _intTimeout = timeout;
            f_port_opened = true;
            return rsOk;
        }
        // Other settings need a fresh opening, and a port that will not close stops it here.
        if (CloseComPort() != 0)
            return rsPortError;
    }
    // Set before openPort, which waits this long when it fails.
    _intTimeout = timeout;
    if (!openPort(intPort, longBaud, intParity)) {
        f_port_opened = false;
        return rsPortError;
    }
    f_held_port = intPort;
    f_held_baud = longBaud;
    f_held_parity = intParity;
    f_last_open_error = 0;
    pause(f_sleep_open_port);
    log(lNormal, QStringLiteral("Port [%1] successfully opened: Timeout=%2ms BaudRate=%3 Parity=%4")
                     .arg(intPort)
                     .arg(intTimeout)
                     .arg(longBaud)
                     .arg(intParity));
    f_port_opened = true;
    return rsOk;
}

// Also succeeds when nothing is open. If the port refuses to close, it still counts as opened.
std::int16_t T_Bus::CloseComPort()
{
    f_port_opened = false;
    std::int16_t result = rsOk;
    if (f_port->isOpen() && !f_port->close()) {
        f_port_opened = true;
        result = rsPortError;
    }
    // Valid port numbers start at 1, so 0 matches no request and the next OpenComPort cannot take
    // the shortcut for a held port.
    f_held_port = 0;
    log(lNormal, result == rsOk ? QStringLiteral("COM port successfully closed: RS_OK")
                                : QStringLiteral("COM port close: RS_ERROR"));
    return result;
}

// Clears an earlier Cancel and turns echo back on, so EchoOn(false) has to come after it.
std::int16_t T_Bus::Start()
{
    _bCancel = false;
    _bEcho = true;
    return rsOk;
}

std::int16_t T_Bus::EchoOn(bool bValue)
{
    _bEcho = bValue;
    return rsOk;
}

// Only sets a flag: a running transfer is not interrupted, and transceive_with_retry looks at the
// flag before and after each exchange.
std::int16_t T_Bus::Cancel()
{
    _bCancel = true;
    return rsOk;
}

std::int16_t T_Bus::SetRepeatIfError(bool bValue)
{
    _bRepeatIfError = bValue;
    return rsOk;
}

// ---------------------------------------------------------------- bytes

std::uint16_t T_Bus::GetWord(const std::uint8_t* p)
{
    // The bus sends the high byte first: 0x12, 0x34 gives 0x1234.
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

void T_Bus::SetWord(std::uint8_t* p, std::uint16_t w)
{
    p[0] = static_cast<std::uint8_t>(w >> 8);
    p[1] = static_cast<std::uint8_t>(w);
}

std::int32_t T_Bus::GetLongint(const std::uint8_t* p)
{
    // Put together unsigned, because shifting a high byte of 128 or more into the sign of an int
    // would be trouble; the cast then restores negative values.
    const std::uint32_t u = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    return static_cast<std::int32_t>(u);
}

void T_Bus::SetLongint(std::uint8_t* p, std::int32_t l)
{
    const auto u = static_cast<std::uint32_t>(l);
    // The shifts are 24, 16, 8 and 0, so the high byte lands in p[0].
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
}

float T_Bus::GetSingle(const std::uint8_t* p)
{
    // Takes over the bit pattern, not the number: 3F 80 00 00 reads as 1.0.
    return std::bit_cast<float>(static_cast<std::uint32_t>(GetLongint(p)));
}

void T_Bus::SetSingle(std::uint8_t* p, float s)
{
    SetLongint(p, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(s)));
}

// Covers `count` bytes from `first` and stops at the end of the buffer.
std::uint16_t T_Bus::calc_crc(std::span<const std::uint8_t> buffer, int count, int first)
{
    std::uint16_t crc = crcStart;
    for (int i = first; i < first + count && i < static_cast<int>(buffer.size()); ++i) {
        crc ^= buffer[static_cast<std::size_t>(i)];
        // Low bit first. With a first byte of 0 the start value 0xFFFF has its low bit set, so
        // step one gives 0x7FFF ^ 0xA001 = 0xDFFE.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ crcPolynomial)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// ---------------------------------------------------------------- exchange

void T_Bus::logTelegram(const char* prefix, std::span<const std::uint8_t> buffer)
{
    QString line = QLatin1String(prefix);
    // Up to three digits and a tab for each byte.
    line.reserve(line.size() + static_cast<int>(buffer.size()) * 4);
    for (std::uint8_t b : buffer)
        line += QString::number(b) + QLatin1Char('\t');
    log(lNormal, line);
}

// Logs the whole buffer, including bytes behind `count` that are not sent.
platform::TransferResult T_Bus::wireWrite(std::span<std::uint8_t> buffer, int count)
{
    if (f_do_log)
        logTelegram("send ->     ", buffer);
    pause(pauseBeforeWriteMs);
    return f_port->write(buffer.data(), static_cast<std::size_t>(count), std::chrono::milliseconds(writeTimeoutMs));
}

platform::TransferResult T_Bus::wireRead(std::span<std::uint8_t> buffer, int first, int count)
{
    const auto r =
        f_port->read(buffer.data() + first, static_cast<std::size_t>(count), std::chrono::milliseconds(_intTimeout));
    if (r.ok() && f_do_log) {
        logTelegram("receive <-  ", buffer);
        log(lNormal, QString());
    }
    return r;
}

// Does one exchange without repeating it. On entry the buffer holds the request without CRC; on
// rsOk it also holds the checked answer.
std::int16_t T_Bus::transceive(std::span<std::uint8_t> buf, int answerLength, int requestLength)
{
    const int pos = requestLength;
    const int b = answerLength;
    // Room for request, answer and two CRCs: reading a parameter needs 3 + 2 + 7 + 2 = 14 bytes.
    if (pos < 2 || b < 0 || pos + 2 + b + 2 > static_cast<int>(buf.size()))
        return rsBadAnswer;
    // Old input is dropped before sending, as leftover bytes would shift the answer away from its
    // fixed position.
    if (!f_port->isOpen() || !f_port->purge()) {
        pause(_intTimeout);
        return rsPortError;
    }
    const std::uint16_t crc = calc_crc(buf, pos, 0);
    // The CRC travels high byte first, and checkAnswer expects the same order.
    buf[pos] = static_cast<std::uint8_t>(crc >> 8);
    buf[pos + 1] = static_cast<std::uint8_t>(crc);

    const auto sent = wireWrite(buf, pos + 2);
    if (!sent.ok()) {
        log(lError, QStringLiteral("Send -> Last ERROR=%1").arg(sent.error));
        pause(_intTimeout);
        return rsWriteError;
    }
    if (static_cast<int>(sent.count) != pos + 2) {
        log(lError, QStringLiteral("Send -> intN <> Cardinal(2+intTx)%1<>%2").arg(sent.count).arg(pos + 2));
        pause(_intTimeout);
        return rsWriteError;
    }
    // Nobody answers a broadcast, so it ends after the write with its own result code and no read.
    if (buf[0] == broadcastAddress) {
        log(lError, QStringLiteral("Send -> abteBuf[0] = 0"));
        pause(_intTimeout);
        return rsBroadcast;
    }

    const bool echo = _bEcho;
    // With echo the request comes back first and is read over itself; without it reading starts
    // behind the request. For a 3-byte request the answer begins at index 5 either way.
    const int first = echo ? 0 : pos + 2;
    const auto got = wireRead(buf, first, echo ? pos + 2 + b + 2 : b + 2);
    // Counted from the start of the buffer, so checkAnswer needs no case for the echo.
    const int total = first + static_cast<int>(got.count);
    if (!got.ok()) {
        log(lError, QStringLiteral("Read -> Last ERROR=%1").arg(got.error));
        QString bytes;
        for (int i = 1; i < total; ++i)
            bytes += QLatin1Char(' ') + QString::number(buf[static_cast<std::size_t>(i)]);
        log(lError, bytes);
        pause(_intTimeout);
        return rsReadError;
    }
    return checkAnswer(buf, total, pos, b);
}

// Tests in order: any answer at all, a minimum length, the CRC, a refusal by the device, and last
// the exact length and function. `pos` and `b` are the request and answer lengths without CRC.
std::int16_t T_Bus::checkAnswer(std::span<const std::uint8_t> buf, int total, int pos, int b)
{
    const auto at = [&](int i) { return buf[static_cast<std::size_t>(i)]; };
    if (total <= pos + 2) {
        log(lError, QStringLiteral("Number of Bytes read%1<=%2").arg(total).arg(pos + 2));
        return rsNoAnswer;
    }
    const std::uint8_t function = at(1);
    // Address, function code and two CRC bytes make 4; other functions carry at least one data
    // byte more.
    const int minimum = function == fnAddressOnlyAnswer ? 4 : 5;
    if (total < pos + 2 + minimum) {
        log(lError, QStringLiteral("intN < Cardinal(2+intTx+%1) abteBuf[1]=%2  %3<=%4")
                        .arg(minimum)
                        .arg(function)
                        .arg(total)
                        .arg(pos + 2 + minimum));
        return rsBadAnswer;
    }
    // Covers the answer without its own CRC: with pos 3 and total 14 these are 7 bytes from index
    // 5.
    const std::uint16_t crc = calc_crc(buf, total - pos - 4, pos + 2);
    const std::uint8_t crcHigh = static_cast<std::uint8_t>(crc >> 8);
    const std::uint8_t crcLow = static_cast<std::uint8_t>(crc);
    if (at(total - 2) != crcHigh) {
        log(lError, QStringLiteral("CRC Error1:%1 <> %2").arg(at(total - 2)).arg(crcHigh));
        return rsBadAnswer;
    }
    if (at(total - 1) != crcLow) {
        log(lNormal, QStringLiteral("CRC Error2:%1 <> %2").arg(at(total - 1)).arg(crcLow));
        return rsBadAnswer;
    }
    const std::uint8_t answerFunction = at(pos + 3);
    // A device refuses with function code + 128 and one code byte: 92 comes back as 220. This must
    // precede the length test, which would reject the short reply.
    if (function < exceptionFlag && total == pos + 7 && answerFunction == function + exceptionFlag) {
        const std::uint8_t code = at(pos + 4);
        if (std::find(exceptionCodes.begin(), exceptionCodes.end(), code) == exceptionCodes.end())
            return rsBadAnswer;
        log(lNormal, QStringLiteral("RS_EX%1").arg(code));
        // The device's code itself becomes the result, so callers can tell refusals apart.
        return code;
    }
    // Data is taken from fixed positions, so only a whole answer to this very
    // function counts; anything else would report a refused request as done.
    if (total != pos + 2 + b + 2 || answerFunction != function) {
        log(lError, QStringLiteral("Answer refused: function %1 length %2, expected function %3 length %4")
                        .arg(answerFunction)
                        .arg(total - pos - 2)
                        .arg(function)
                        .arg(b + 2));
        return rsBadAnswer;
    }
    return rsOk;
}

// Repeats the exchange for as long as it fails and repeating is on; there is no limit on the
// attempts, so Cancel is the way out on a silent line.
std::int16_t T_Bus::transceive_with_retry(std::span<std::uint8_t> buffer, int answerLength, int requestLength)
{
    std::int16_t result = rsCancelled;
    for (;;) {
        if (_bCancel)
            return rsCancelled;
        result = transceive(buffer, answerLength, requestLength);
        // A cancel during the exchange wins even over a good answer.
        if (_bCancel)
            return rsCancelled;
        // Only missing or damaged replies are worth repeating. Port and write errors, broadcasts
        // and refusals by the device return at once.
        const bool failed = result == rsReadError || result == rsNoAnswer || result == rsBadAnswer;
        if (!failed || !_bRepeatIfError)
            return result;
    }
}
