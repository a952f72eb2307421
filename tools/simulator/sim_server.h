#pragma once
// The simulated logger on a pseudo-terminal: a thread that echoes what
// arrives (as the interface converter does), frames requests by their
// function code, lets the personality answer, and injects faults on demand.

#include "sim_logger.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quarlo_sim {

enum class EchoMode {
    EchoAndAnswer, // the converter echoes, the logger answers
    EchoOnly,      // the converter echoes, the logger stays silent
    Nothing,       // neither
    AnswerOnly,    // no converter echo, the logger answers
};

enum class FaultKind {
    Silence,       // no answer
    Exception,     // an exception answer with `code`
    BadCrcHigh,    // the answer's CRC high byte is wrong
    BadCrcLow,     // the answer's CRC low byte is wrong
    ShortAnswer,   // the last data byte is left out, the CRC fits what is sent
    WrongFunction, // the answer carries another function code
    Delay,         // the answer comes after `delayMs`
};

struct Fault {
    FaultKind kind = FaultKind::Silence;
    std::uint8_t code = 0;
    int delayMs = 0;
    // 0: every request of the function; N: only the Nth one from now on.
    int onlyTry = 0;
    // N: every request of the function from the Nth one on (onlyTry then 0).
    int fromTry = 0;
    // When set, only the requests it accepts count as tries and fail.
    std::function<bool(const Request&)> only = nullptr;
};

class Simulator {
public:
    explicit Simulator(std::unique_ptr<SimLogger> logger = std::make_unique<SimLogger>());
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the pseudo-terminal and starts serving; false with `error` set.
    bool start(std::string* error = nullptr);
    void stop();
    // The device path a program opens.
    std::string path() const { return path_; }

    void setEchoMode(EchoMode mode);
    void setFault(std::uint8_t function, const Fault& fault);
    void clearFaults();
    // The logger falls silent: from the n-th request to it from now on it
    // neither carries out nor answers anything (the converter still echoes).
    // 0 brings it back.
    void setSilentFrom(std::size_t n);
    // The logger keeps every answer back until this is called with false, as one busy
    // with a long task does; it hears and the converter echoes meanwhile.
    void holdAnswers(bool on);
    // Paces every byte sent as the line would at `baud` (0: as fast as possible).
    void setPacing(int baud);
    // The logger talks only at `baud`: requests sent while the program's side
    // of the line is set to another speed arrive as noise and stay unanswered
    // (0: it answers at any speed).
    void setLineSpeed(int baud);

    std::vector<Request> requests() const;
    void clearRequests();

    // How many times the simulator serving the pseudo-terminal at `path` has
    // heard something and decided to answer nothing (a silent or absent
    // logger, a bad frame, a request to nobody); null when none serves it.
    // A port on that line need not sit out its answer wait after such a
    // decision: nothing more comes.
    static std::shared_ptr<const std::atomic<std::uint64_t>> silencesAt(const std::string& path);

    // Runs `f` on the personality while the server thread keeps off it.
    template <class F> auto withLogger(F&& f)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(*logger_);
    }

private:
    void run();
    void received(const std::uint8_t* data, std::size_t n);
    void frameRequests(bool gap);
    void serve(const Bytes& frame);
    // Answers a request; false when the line stays silent.
    bool respond(const Bytes& frame);
    void send(const Bytes& bytes);
    // False when the program's side of the line runs at another speed than the logger's.
    bool speedMatches() const;
    // Waits `ms` unless stopped first; false when stopped.
    bool wait(int ms);

    std::unique_ptr<SimLogger> logger_;
    mutable std::mutex mutex_;
    std::condition_variable stopCv_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    std::string path_;
    Bytes pending_;
    EchoMode echo_ = EchoMode::EchoAndAnswer;
    std::map<std::uint8_t, Fault> faults_;
    std::map<std::uint8_t, int> tries_;
    bool holding_ = false;
    std::size_t silentFrom_ = 0;
    std::size_t requestsSinceSilentSet_ = 0;
    int pacingBaud_ = 0;
    int lineSpeed_ = 0;
    std::chrono::steady_clock::time_point lineFreeAt_{};
    std::vector<Request> requests_;
    std::shared_ptr<std::atomic<std::uint64_t>> silences_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

} // namespace quarlo_sim
