#pragma once
// The simulated logger's personality: its state (identity, clock, parameters,
// coefficients, memory) and how it answers each function code. Later
// personalities derive from SimLogger and override what differs.

#include "sim_memory.h"
#include "sim_protocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quarlo_sim {

// One request as the simulator received it, decoded for assertions.
struct Request {
    Bytes frame; // every byte, CRC included
    std::uint8_t address = 0;
    std::uint8_t function = 0;
    Bytes data; // between function code and CRC
    bool crcOk = false;
};

// The parameter item holding the logger's status (its record-state bits).
inline constexpr std::uint8_t paramStatus = 1;

using Item5 = std::array<std::uint8_t, 5>;
using Item4 = std::array<std::uint8_t, 4>;
using Page = std::array<std::uint8_t, 64>;

struct ChannelValue {
    float value = 0;
    std::uint8_t status = 0;
};

struct LoggerState {
    std::uint8_t address = 250;
    std::uint8_t deviceClass = 5;
    std::uint8_t group = 4;
    std::uint8_t year = 3;
    std::uint8_t week = 12;
    std::uint8_t buffer = 0;
    std::uint8_t state = 0;
    std::int32_t serial = 123456;
    // Logger time (seconds since 2000-01-01) at clockSetAt; runs when clockRunning.
    std::uint32_t clock = 0;
    bool clockRunning = false;
    std::chrono::steady_clock::time_point clockSetAt = std::chrono::steady_clock::now();
    std::map<std::uint8_t, Item5> parameters;
    std::map<std::uint8_t, float> coefficients;
    std::map<std::uint8_t, ChannelValue> channels;
    std::map<std::uint8_t, Item5> gsmItems;
    std::map<std::uint16_t, Page> pages;
    std::vector<std::pair<std::uint8_t, float>> calibrations; // commands received, in order
    // The conductivity sensor answers at its own address when present.
    bool sensorPresent = false;
    std::uint8_t sensorAddress = 252;
    std::map<std::uint8_t, Item4> sensorItems;
    // Sensor items that refuse a write (exception 2).
    std::set<std::uint8_t> sensorLockedItems;
};

// A logger with an accumulator (class 5, groups 7 to 9) reports its charge
// flags in byte 4 of parameter 0 and the accumulator's voltage on channel 6.
struct AccumulatorState {
    bool charging = false;
    bool fastCharging = false;
    bool failure = false;
    float volts = 3.9f;
};
void playAccumulator(LoggerState& s, const AccumulatorState& a);

class SimLogger {
public:
    SimLogger();
    virtual ~SimLogger() = default;
    // The function table refers to this object's state.
    SimLogger(const SimLogger&) = delete;
    SimLogger& operator=(const SimLogger&) = delete;

    LoggerState& state() { return state_; }
    const LoggerState& state() const { return state_; }

    // Whether this device (or a part of it) listens at `address`.
    virtual bool listensAt(std::uint8_t address) const;
    // Request length without CRC for the bytes received so far: 0 when more
    // bytes are needed to tell, nullopt for a function code it does not know.
    virtual std::optional<std::size_t> requestLength(const Bytes& pending) const;
    // The answer without CRC, or nullopt to stay silent. A broadcast is
    // carried out too; the caller does not send its answer.
    virtual std::optional<Bytes> answer(const Request& request);

    // The logger time now.
    std::uint32_t loggerTime() const;
    void setLoggerTime(std::uint32_t t);

    // The page memory, written as the device writes it.
    SimMemory& memory() { return memory_; }
    // Called after each request it is given with its number (1 for the first);
    // a test uses it to change the logger between two requests.
    void setRequestHook(std::function<void(SimLogger&, std::size_t)> hook) { requestHook_ = std::move(hook); }
    // The device moves on to `pages` new pages right after the k-th request from now.
    void advanceActivePageAfter(std::size_t k, int pages = 1);
    std::size_t requestCount() const { return requestCount_; }
    // Started with a record start still ahead: prepared until that moment, then active.
    bool waitingForStart() const { return waitingForStart_; }

protected:
    // Fills the answer data (after the function code); returns 0, or an
    // exception code to answer with instead.
    using Handler = std::function<std::uint8_t(const Request&, Bytes& data)>;
    struct FunctionEntry {
        std::size_t length = 0; // request length without CRC
        int countAt = -1;       // when >= 0: the length is `length` plus the byte there
        bool sensor = false;    // answered at the sensor's address, not the logger's
        Handler handler;
    };
    // Functions by code; a derived personality may add or replace some.
    std::map<std::uint8_t, FunctionEntry> functions_;

private:
    std::optional<Bytes> answerRequest(const Request& request);
    // The record state bits after a command (2 stop, 3 arm the manual start, 5 start).
    void setRecordState(std::uint8_t command);
    // A logger waiting for its record start begins recording once the start is reached.
    void startWhenDue();
    std::uint32_t recordStart() const;

    LoggerState state_;
    SimMemory memory_{state_};
    std::function<void(SimLogger&, std::size_t)> requestHook_;
    std::size_t requestCount_ = 0;
    bool waitingForStart_ = false;
};

} // namespace quarlo_sim
