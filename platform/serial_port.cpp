/*
 * Drives a serial device through a non-blocking termios descriptor and maps port numbers to device
 * paths. A port is opened first, since the other operations work on fd_, then configured before
 * bytes are exchanged; failures leave their errno value in error_. Reads and writes loop around
 * poll() until the count is reached or one deadline for the whole transfer passes. makeSerialPort
 * hands out such ports unless another maker is installed.
 */
#include "serial_port.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <utility>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::array<std::pair<std::int32_t, speed_t>, 8> speeds{{{1200, B1200},
                                                                  {2400, B2400},
                                                                  {4800, B4800},
                                                                  {9600, B9600},
                                                                  {19200, B19200},
                                                                  {38400, B38400},
                                                                  {57600, B57600},
                                                                  {115200, B115200}}};

// Parity code -> the termios flags that carry it.
constexpr std::array<tcflag_t, 5> parityFlags{0, PARENB | PARODD, PARENB, PARENB | PARODD | CMSPAR, PARENB | CMSPAR};

int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd until the deadline; 1 ready, 0 timed out, -1 error.
int waitFor(int fd, short events, Clock::time_point deadline, int& error)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, msUntil(deadline));
        // The remaining time is worked out anew on each round, so signals cannot stretch the wait
        // past the deadline.
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            error = errno;
            return -1;
        }
        if (r == 0)
            return 0;
        // An error flag counts only when the wanted event is absent: with POLLIN and POLLHUP
        // together, the bytes still buffered are read first.
        if ((p.revents & events) == 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            error = EIO;
            return -1;
        }
        return 1;
    }
}

} // namespace

TermiosPort::~TermiosPort()
{
    close();
}

// Call it directly after the failing system call, before anything else can change errno. It
// returns false so that callers can return its result.
bool TermiosPort::fail()
{
    error_ = errno;
    return false;
}

bool TermiosPort::open(const QString& path)
{
    if (fd_ >= 0) {
        error_ = EBUSY;
        return false;
    }
    const QByteArray p = path.toLocal8Bit();
    // O_NONBLOCK keeps the open from waiting for a carrier and lets full or empty buffers report
    // EAGAIN, which the deadlines rely on. O_NOCTTY stops the device from becoming the controlling
    // terminal.
    const int fd = ::open(p.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail();
    // Not shared: a second opener (this or another program) is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before the descriptor is closed, as that call may change errno. A lock held
        // elsewhere is reported as EBUSY, like a port already open in this object.
        error_ = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    error_ = 0;
    return true;
}

bool TermiosPort::configure(std::int32_t baud, int parity)
{
    speed_t speed = 0;
    for (const auto& [rate, code] : speeds)
        if (rate == baud)
            speed = code;
    // An unlisted rate leaves speed at 0 and is refused before the device is touched; parity must
    // be 0 to 4, the indexes of parityFlags.
    if (speed == 0 || parity < 0 || parity >= static_cast<int>(parityFlags.size())) {
        error_ = EINVAL;
        return false;
    }
    termios t{};
    if (::tcgetattr(fd_, &t) != 0)
        return fail();
    ::cfmakeraw(&t);
    // Cleared first, so settings left by an earlier user do not mix with the new ones. Parity 2
    // then adds PARENB alone (even); parity 3 adds PARODD and CMSPAR as well (mark).
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD | parityFlags[static_cast<std::size_t>(parity)];
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    // With both at 0 the driver does no waiting of its own; waitFor does it all.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0)
        return fail();
    if (::tcsetattr(fd_, TCSANOW, &t) != 0)
        return fail();
    return true;
}

bool TermiosPort::raiseDtr()
{
    int bits = TIOCM_DTR;
    if (::ioctl(fd_, TIOCMBIS, &bits) == 0)
        return true;
    // A pseudo-terminal has no modem lines.
    if (errno == ENOTTY || errno == EINVAL)
        return true;
    return fail();
}

bool TermiosPort::purge()
{
    // Drops both the input not yet read and the output not yet sent.
    return ::tcflush(fd_, TCIOFLUSH) == 0 || fail();
}

TransferResult TermiosPort::write(const std::uint8_t* data, std::size_t n, std::chrono::milliseconds timeout)
{
    TransferResult r;
    const auto deadline = Clock::now() + timeout;
    while (r.count < n) {
        // Tries to write before waiting. If 6 of 10 bytes are taken, the next round offers the
        // remaining 4 from data + 6. On a timeout the count stays below n and tells how much was
        // accepted.
        const ssize_t w = ::write(fd_, data + r.count, n - r.count);
        if (w > 0) {
            r.count += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN) {
            r.error = error_ = errno;
            return r;
        }
        const int ready = waitFor(fd_, POLLOUT, deadline, r.error);
        if (ready < 0)
            error_ = r.error;
        if (ready <= 0)
            return r;
    }
    return r;
}

TransferResult TermiosPort::read(std::uint8_t* data, std::size_t n, std::chrono::milliseconds total)
{
    TransferResult r;
    const auto deadline = Clock::now() + total;
    while (r.count < n) {
        // Waiting comes first, so a read that then returns 0 bytes means a hang-up and not merely
        // an empty buffer.
        const int ready = waitFor(fd_, POLLIN, deadline, r.error);
        if (ready < 0)
            error_ = r.error;
        if (ready <= 0)
            return r;
        const ssize_t got = ::read(fd_, data + r.count, n - r.count);
        if (got > 0) {
            r.count += static_cast<std::size_t>(got);
        } else if (got == 0) {
            r.error = error_ = EIO; // the other end hung up
            return r;
        } else if (errno != EINTR && errno != EAGAIN) {
            r.error = error_ = errno;
            return r;
        }
    }
    return r;
}

bool TermiosPort::close()
{
    if (fd_ < 0)
        return true;
    // fd_ is cleared before closing, so a repeated close() or the destructor cannot close a
    // descriptor number that has since been reused.
    const int fd = std::exchange(fd_, -1);
    ::flock(fd, LOCK_UN);
    return ::close(fd) == 0 || fail();
}

std::unique_ptr<SerialTransport> makeTermiosPort()
{
    return std::make_unique<TermiosPort>();
}

namespace {
std::mutex portMakerMutex;
std::function<std::unique_ptr<SerialTransport>()> portMaker;
} // namespace

std::unique_ptr<SerialTransport> makeSerialPort()
{
    std::function<std::unique_ptr<SerialTransport>()> maker;
    {
        const std::lock_guard lock(portMakerMutex);
        // Copied under the lock but called outside it, so a maker may itself call
        // setSerialPortMaker without a deadlock.
        maker = portMaker;
    }
    return maker ? maker() : makeTermiosPort();
}

void setSerialPortMaker(std::function<std::unique_ptr<SerialTransport>()> maker)
{
    const std::lock_guard lock(portMakerMutex);
    portMaker = std::move(maker);
}

QStringList extraPortPaths()
{
    const QString list = qEnvironmentVariable("QUARLO_PORTS");
    QStringList paths;
    // Entries are separated by colons and empty ones are skipped; an unset variable gives an empty
    // list.
    for (const QString& p : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        paths << p.trimmed();
    return paths;
}

QString serialPortPath(int n)
{
    struct Family {
        int first;
        int last;
        const char* prefix;
    };
    // Each range ends one below the next base, and the offset within it is the device number:
    // acmPortBase gives "/dev/ttyACM0".
    static constexpr std::array<Family, 4> families{{{serialPortBase, usbPortBase - 1, "/dev/ttyS"},
                                                     {usbPortBase, acmPortBase - 1, "/dev/ttyUSB"},
                                                     {acmPortBase, bluetoothPortBase - 1, "/dev/ttyACM"},
                                                     {bluetoothPortBase, extraPortBase - 1, "/dev/rfcomm"}}};
    for (const Family& f : families)
        if (n >= f.first && n <= f.last)
            return QLatin1String(f.prefix) + QString::number(n - f.first);
    if (n >= extraPortBase && n <= highestPortNumber) {
        const QStringList extra = extraPortPaths();
        const int i = n - extraPortBase;
        // A number past the end of the list gives an empty path, as does one outside all the
        // ranges.
        return i < extra.size() ? extra[i] : QString();
    }
    return {};
}

} // namespace platform
