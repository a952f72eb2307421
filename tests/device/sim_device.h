#pragma once
// A device handler whose bus runs against the simulated logger through a
// pseudo-terminal, with short read time-outs, no fixed pauses and the
// messages it posts recorded.

#include "device/Device_Handler.h"
#include "sim_server.h"

#include <QStringList>

#include <memory>
#include <vector>

// The pseudo-terminal under a short read time-out, so failing tries end
// quickly; it can also refuse to open with a chosen system error.
class ShortTimeoutPort : public platform::SerialTransport {
public:
    explicit ShortTimeoutPort(const int* openError = nullptr);
    bool open(const QString& path) override;
    bool configure(std::int32_t baud, int parity) override { return inner_->configure(baud, parity); }
    bool raiseDtr() override { return inner_->raiseDtr(); }
    bool purge() override { return inner_->purge(); }
    platform::TransferResult write(const std::uint8_t* d, std::size_t n, std::chrono::milliseconds t) override
    {
        return inner_->write(d, n, t);
    }
    platform::TransferResult read(std::uint8_t* d, std::size_t n, std::chrono::milliseconds total) override;
    bool close() override { return inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    int error() const override { return error_ != 0 ? error_ : inner_->error(); }

private:
    std::unique_ptr<platform::SerialTransport> inner_;
    const int* openError_;
    int error_ = 0;
};

struct SimDevice {
    explicit SimDevice(std::unique_ptr<quarlo_sim::SimLogger> logger = std::make_unique<quarlo_sim::SimLogger>());
    ~SimDevice();

    // The device model as a table-of-contents read of the simulator's identity leaves it.
    void identifyAsSimulator();
    // Processes posted events until a message `msg` arrives; the messages so far.
    QVector<platform::Message> waitForMessage(unsigned msg, std::intptr_t wParam);
    // Requests since the last clear as "function data..." in hex, address and CRC left out.
    QStringList requests() const;
    template <class F> auto withLogger(F&& f) { return sim.withLogger(std::forward<F>(f)); }

    quarlo_sim::Simulator sim;
    platform::MessageRecorder recorder;
    std::unique_ptr<T_Device_Handler> handler;
};
