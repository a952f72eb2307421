#pragma once
// A T_Bus on a pseudo-terminal served by the simulated logger, with the bus's
// log lines collected. When QUARLO_TEST_PORT names a port, a line that needs
// no fault injection opens that port instead (and `sim` stays null).

#include "device/bus_new.h"
#include "sim_server.h"

#include <QString>

#include <memory>
#include <vector>

struct LogLine {
    TMode mode;
    QString text;
};

class BusLine {
public:
    // Short, so failure cases end quickly; long enough for a loaded machine.
    static constexpr std::int16_t timeoutMs = 250;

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
