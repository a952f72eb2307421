#pragma once
// A device handler whose bus runs against the simulated logger through a
// pseudo-terminal, with short read time-outs, no fixed pauses and the
// messages it posts recorded.

#include "bus_line.h"
#include "device/Device_Handler.h"
#include "sim_server.h"

#include <QStringList>

#include <memory>
#include <vector>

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
    int openError = 0;
    std::unique_ptr<T_Device_Handler> handler;
};
