/*
 * Serves a simulated logger on a pseudo-terminal from one thread. run() polls the master side,
 * received() echoes the bytes and collects them in pending_, frameRequests() cuts them into
 * requests, and respond() gets the logger's answer, applies a fault and sends it. mutex_ guards
 * the logger and the settings that other threads change, while pending_ and lineFreeAt_ belong to
 * the server thread alone. Each request left unanswered raises silences_, which other code finds
 * by path through the registry.
 */
#include "sim_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace quarlo_sim {

namespace {

// A pause this long ends a request whose length its function code does not tell.
constexpr int frameGapMs = 20;
constexpr int bitsPerByte = 10;
// send() drops the rest of its bytes when the master side takes nothing for this long.
constexpr int writeGiveUpMs = 1000;

// The silence counters of the running simulators, by the path they serve.
std::mutex registryMutex;
// Weak pointers, so an entry here does not keep a simulator's counter alive.
std::map<std::string, std::weak_ptr<std::atomic<std::uint64_t>>> registry;

void setError(std::string* error, const char* what)
{
    if (error)
        *error = std::string(what) + ": " + std::strerror(errno);
}

} // namespace

Simulator::Simulator(std::unique_ptr<SimLogger> logger) : logger_(std::move(logger))
{
}

Simulator::~Simulator()
{
    stop();
}

bool Simulator::start(std::string* error)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        // Reports before stop(), whose close calls could change errno. stop() also releases
        // whatever was opened so far.
        setError(error, "posix_openpt");
        stop();
        return false;
    }
    char name[256] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        setError(error, "ptsname");
        stop();
        return false;
    }
    path_ = name;
    // Holding the terminal side open keeps the master readable between the
    // program's openings, and makes it raw before the program configures it.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0) {
        setError(error, "open terminal side");
        stop();
        return false;
    }
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Lets stop() wake run() out of a poll that has no timeout.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        setError(error, "pipe");
        stop();
        return false;
    }
    // An earlier stop() leaves this set, and run() would then end at once.
    stopping_ = false;
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        registry[path_] = silences_;
    }
    thread_ = std::thread(&Simulator::run, this);
    return true;
}

// The caller shares ownership of the counter, so it can go on reading it after the simulator is
// gone.
std::shared_ptr<const std::atomic<std::uint64_t>> Simulator::silencesAt(const std::string& path)
{
    std::lock_guard<std::mutex> lock(registryMutex);
    const auto at = registry.find(path);
    return at == registry.end() ? nullptr : at->second.lock();
}

// Can be called repeatedly, and after a start() that failed halfway. It joins the server thread,
// so it must not run on that thread or inside withLogger(), which holds mutex_.
void Simulator::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that a waiter cannot check the flag, miss the notification and
        // then sleep on.
        stopping_ = true;
    }
    stopCv_.notify_all();
    if (wake_[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] const auto w = ::write(wake_[1], &c, 1);
    }
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        const auto at = registry.find(path_);
        // A later call, such as the destructor's, may find the path reused by another simulator,
        // whose entry must stay.
        if (at != registry.end() && at->second.lock() == silences_)
            registry.erase(at);
    }
    // Closed only after the join, because the thread uses these descriptors until it ends.
    for (int* fd : {&master_, &slave_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void Simulator::setEchoMode(EchoMode mode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    echo_ = mode;
}

void Simulator::setFault(std::uint8_t function, const Fault& fault)
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_[function] = fault;
    // A new fault counts its tries from the start, even when it replaces one for the same
    // function.
    tries_[function] = 0;
}

void Simulator::clearFaults()
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
    tries_.clear();
}

void Simulator::setSilentFrom(std::size_t n)
{
    std::lock_guard<std::mutex> lock(mutex_);
    silentFrom_ = n;
    requestsSinceSilentSet_ = 0;
}

void Simulator::holdAnswers(bool on)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = on;
    }
    stopCv_.notify_all();
}

void Simulator::setPacing(int baud)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pacingBaud_ = baud;
}

void Simulator::setLineSpeed(int baud)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lineSpeed_ = baud;
}

bool Simulator::speedMatches() const
{
    int wanted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted = lineSpeed_;
    }
    if (wanted == 0)
        return true;
    static constexpr std::pair<speed_t, int> speeds[] = {{B1200, 1200},   {B2400, 2400},   {B4800, 4800},
                                                         {B9600, 9600},   {B19200, 19200}, {B38400, 38400},
                                                         {B57600, 57600}, {B115200, 115200}};
    termios t{};
    // Both sides of a pseudo-terminal share their settings, so the speed the program sets shows up
    // on this descriptor too.
    if (::tcgetattr(slave_, &t) != 0)
        return false;
    const speed_t code = ::cfgetospeed(&t);
    for (const auto& [c, baud] : speeds)
        if (c == code)
            return baud == wanted;
    // A speed outside the table counts as a mismatch.
    return false;
}

std::vector<Request> Simulator::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void Simulator::clearRequests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

bool Simulator::wait(int ms)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // holdAnswers() notifies the same condition variable; the predicate makes such a wake-up
    // continue the wait.
    return !stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void Simulator::run()
{
    std::uint8_t buf[512];
    while (!stopping_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // With nothing pending it sleeps until bytes arrive or stop() writes to the pipe. With a
        // partial request pending, 20 ms without bytes count as its end.
        const int r = ::poll(fds, 2, pending_.empty() ? -1 : frameGapMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || fds[1].revents != 0)
            break;
        if (r == 0) {
            frameRequests(true);
            continue;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0)
                received(buf, static_cast<std::size_t>(n));
        } else if (!wait(frameGapMs)) {
            break; // the terminal side hung up; try again shortly
        }
    }
}

void Simulator::received(const std::uint8_t* data, std::size_t n)
{
    EchoMode echo;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied so that the mutex is free again when send() locks it.
        echo = echo_;
    }
    if (echo == EchoMode::EchoAndAnswer || echo == EchoMode::EchoOnly)
        send(Bytes(data, data + n));
    // The converter echoes whatever the line carries; the logger hears noise at a wrong speed.
    if (!speedMatches()) {
        // Bytes at a wrong speed never reach pending_, so they cannot spoil the framing of a later
        // request.
        ++*silences_;
        return;
    }
    pending_.insert(pending_.end(), data, data + n);
    frameRequests(false);
}

// Serves every complete request in pending_, as one read may bring several. gap tells that the
// line has been quiet for frameGapMs, which settles what would otherwise wait for more bytes.
void Simulator::frameRequests(bool gap)
{
    while (!pending_.empty()) {
        std::optional<std::size_t> length;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            length = logger_->requestLength(pending_);
        }
        if (!length) {
            if (gap) {
                // Without a known length, the pause marks the end and everything collected counts
                // as one request.
                serve(pending_);
                pending_.clear();
            }
            return;
        }
        // The length leaves out the two CRC bytes. For a length of 6, 11 pending bytes give one
        // frame of 8 and leave 3 for the next round.
        const std::size_t frameLength = *length + 2;
        if (*length == 0 || pending_.size() < frameLength) {
            if (gap) {
                pending_.clear(); // a fragment that never completed
                ++*silences_;
            }
            return;
        }
        const Bytes frame(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(frameLength));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(frameLength));
        serve(frame);
    }
}

void Simulator::serve(const Bytes& frame)
{
    if (!respond(frame))
        ++*silences_;
}

// Needs at least one byte in frame, which frameRequests() ensures. An answer cut off by stop()
// still returns true and is not counted as a silence.
bool Simulator::respond(const Bytes& frame)
{
    Request r;
    r.frame = frame;
    r.address = frame[0];
    r.function = frame.size() > 1 ? frame[1] : 0;
    if (frame.size() > 4)
        r.data.assign(frame.begin() + 2, frame.end() - 2);
    r.crcOk = crcMatches(frame);

    std::optional<Bytes> answer;
    std::optional<Fault> fault;
    EchoMode echo;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before any check, so requests() also lists frames with a bad CRC and those for
        // other addresses.
        requests_.push_back(r);
        echo = echo_;
        if (!r.crcOk)
            return false;
        // The count is last in the condition, so only valid requests to this logger raise it. With
        // silentFrom_ at 3, two are answered and the third returns before the logger sees it.
        if (silentFrom_ > 0 && r.address != 0 && logger_->listensAt(r.address) &&
            ++requestsSinceSilentSet_ >= silentFrom_)
            return false;
        // Runs before a fault is picked, so even a Silence fault suppresses just the answer and
        // not what the logger did with the request.
        answer = logger_->answer(r);
        const auto f = faults_.find(r.function);
        // The only filter runs with mutex_ held, so it must not call the simulator's locking
        // methods.
        if (f != faults_.end() && r.address != 0 && logger_->listensAt(r.address) &&
            (!f->second.only || f->second.only(r))) {
            const int n = ++tries_[r.function];
            const Fault& ft = f->second;
            // fromTry takes precedence over onlyTry: fromTry 3 hits the third try and all after
            // it, onlyTry 3 just the third. The fault is copied because it is used after the lock
            // is released.
            if (ft.fromTry > 0 ? n >= ft.fromTry : (ft.onlyTry == 0 || ft.onlyTry == n))
                fault = ft;
        }
    }
    if (r.address == 0 || !answer || echo == EchoMode::EchoOnly || echo == EchoMode::Nothing)
        return false;
    if (fault) {
        switch (fault->kind) {
        case FaultKind::Silence: return false;
        case FaultKind::Exception:
            *answer = {r.address, static_cast<std::uint8_t>(r.function + 128), fault->code};
            break;
        case FaultKind::ShortAnswer:
            if (answer->size() > 2)
                answer->pop_back();
            break;
        case FaultKind::WrongFunction: (*answer)[1] = static_cast<std::uint8_t>(r.function + 1); break;
        case FaultKind::Delay:
            if (!wait(fault->delayMs))
                return true; // stopped meanwhile
            break;
        case FaultKind::BadCrcHigh:
        case FaultKind::BadCrcLow: break;
        }
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The wait releases mutex_, so holdAnswers(false) and stop() can get in to end it.
        stopCv_.wait(lock, [this] { return !holding_ || stopping_.load(); });
    }
    // Comes after the faults that change the content, so their CRC fits, and before those that
    // damage the CRC. Flipping all bits of a byte is sure to make it wrong.
    appendCrc(*answer);
    if (fault && fault->kind == FaultKind::BadCrcHigh)
        (*answer)[answer->size() - 2] ^= 0xFF;
    if (fault && fault->kind == FaultKind::BadCrcLow)
        (*answer)[answer->size() - 1] ^= 0xFF;
    send(*answer);
    return true;
}

void Simulator::send(const Bytes& bytes)
{
    int baud;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        baud = pacingBaud_;
    }
    if (baud > 0) {
        // These bytes leave when the line has carried them, counted from when
        // the line was last free, so one late wake-up does not add to the next.
        const auto now = std::chrono::steady_clock::now();
        // At 9600 baud 8 bytes take 80 bit times, or 8333 microseconds. Taking the later of the
        // two times keeps an idle line from saving up credit for a burst.
        lineFreeAt_ =
            std::max(lineFreeAt_, now) + std::chrono::microseconds(bytes.size() * bitsPerByte * 1000000LL / baud);
        std::this_thread::sleep_until(lineFreeAt_);
    }
    std::size_t done = 0;
    while (done < bytes.size() && !stopping_) {
        // The master is non-blocking, so a write may take only part of the bytes or fail with
        // EAGAIN; the poll below then waits for room.
        const ssize_t w = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{master_, POLLOUT, 0};
        if (::poll(&p, 1, writeGiveUpMs) <= 0)
            return;
    }
}

} // namespace quarlo_sim
