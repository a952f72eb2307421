#pragma once
// A termios port that, on a simulated logger's pseudo-terminal, does not sit
// out a whole answer wait for an answer the logger has decided not to give:
// once the simulator has heard the request and stays silent, the read takes
// what is still on its way (the converter's echo) and ends as a time-out
// would. On any other line, and while the logger answers, it is the termios
// port. Only for binaries linked with the simulator.

#include "platform/serial_port.h"
#include "sim_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class SimLinePort : public platform::SerialTransport {
public:
    // `cap`: every read waits this long at most, whatever the bus asks for.
    explicit SimLinePort(std::optional<std::chrono::milliseconds> cap = std::nullopt)
        : inner_(platform::makeTermiosPort()), cap_(cap)
    {
    }
    bool open(const QString& path) override
    {
        silences_ = quarlo_sim::Simulator::silencesAt(path.toStdString());
        return inner_->open(path);
    }
    bool configure(std::int32_t baud, int parity) override { return inner_->configure(baud, parity); }
    bool raiseDtr() override { return inner_->raiseDtr(); }
    bool purge() override { return inner_->purge(); }
    platform::TransferResult write(const std::uint8_t* d, std::size_t n, std::chrono::milliseconds t) override
    {
        if (silences_)
            silencesBefore_ = silences_->load();
        return inner_->write(d, n, t);
    }
    // For a test that needs the time a silent logger takes: every port sits out its whole answer wait again.
    static void sitOutSilences(bool on) { sitOut().store(on); }

    platform::TransferResult read(std::uint8_t* d, std::size_t n, std::chrono::milliseconds total) override
    {
        const std::chrono::milliseconds wait = cap_.value_or(total);
        if (!silences_ || sitOut().load())
            return inner_->read(d, n, wait);
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + wait;
        platform::TransferResult r;
        while (r.count < n) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            const bool silent = silences_->load() != silencesBefore_;
            // After the decision only bytes already sent can come: the echo, written before it.
            const auto slice = silent ? std::min(left, lingerAfterSilence) : std::min(left, lookAgain);
            const platform::TransferResult got = inner_->read(d + r.count, n - r.count, slice);
            r.count += got.count;
            if (!got.ok()) {
                r.error = got.error;
                break;
            }
            if (silent)
                break;
        }
        return r;
    }
    bool close() override { return inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    int error() const override { return inner_->error(); }

private:
    static std::atomic<bool>& sitOut()
    {
        static std::atomic<bool> on{false};
        return on;
    }
    static constexpr std::chrono::milliseconds lookAgain{5};
    static constexpr std::chrono::milliseconds lingerAfterSilence{100};
    std::unique_ptr<platform::SerialTransport> inner_;
    std::optional<std::chrono::milliseconds> cap_;
    std::shared_ptr<const std::atomic<std::uint64_t>> silences_;
    std::uint64_t silencesBefore_ = 0;
};
