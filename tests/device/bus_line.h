#pragma once
// A T_Bus on a pseudo-terminal served by the simulated logger, with the bus's
// log lines collected. When QUARLO_TEST_PORT names a port, a line that needs
// no fault injection opens that port instead (and `sim` stays null).

#include "device/bus_new.h"
#include "sim_line_port.h"
#include "sim_server.h"
#include "test_env.h"

#include <QString>

#include <algorithm>
#include <chrono>

#include <memory>
#include <vector>

constexpr std::int16_t testAnswerWaitMs = testenv::answerWaitMs;

// The pseudo-terminal under one read time-out for every exchange, the tests'
// answer wait, whatever the program asks for (its own 500 ms would race the
// simulated logger's thread on a busy machine), ended early once the logger
// has decided to stay silent; it can also refuse to open with a chosen system
// error.
class ShortReadPort final : public SimLinePort {
public:
    explicit ShortReadPort(int* openError, std::chrono::milliseconds cap = std::chrono::milliseconds(testAnswerWaitMs))
        : SimLinePort(cap), openError_(openError)
    {
    }
    bool open(const QString& path) override
    {
        if (*openError_ != 0) {
            error_ = *openError_;
            return false;
        }
        return SimLinePort::open(path);
    }
    int error() const override { return error_ != 0 ? error_ : SimLinePort::error(); }

private:
    int* openError_;
    int error_ = 0;
};

struct LogLine {
    TMode mode;
    QString text;
};

class BusLine {
public:
    static constexpr std::int16_t timeoutMs = testAnswerWaitMs;

    explicit BusLine(bool needsSimulator = true);

    // Opens the line's port (number 241, the first extra port).
    std::int16_t open(std::int32_t baud = 9600, std::int16_t parity = 0, std::int16_t timeout = timeoutMs);
    // The first log line that starts with `prefix`, or null.
    const LogLine* find(const QString& prefix) const;
    int count(const QString& prefix) const;

    // The bus goes first, while the simulator and the log it writes to still stand.
    std::unique_ptr<quarlo_sim::Simulator> sim;
    std::vector<LogLine> log;
    QString path;
    T_Bus bus;
};

// The simulator's decoded requests as hex texts ("FA 5C 01 31 A9"), in order.
std::vector<QString> requestTexts(const quarlo_sim::Simulator& sim);
