/*
 * Runs a real device handler against a simulated logger over a port. The constructor starts the
 * simulator, publishes its path and then builds the handler on it. Tests drive the handler, wait
 * on the shared recorder for posted messages and read back the requests the simulator received.
 */
#include "sim_device.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

SimDevice::SimDevice(std::unique_ptr<quarlo_sim::SimLogger> logger) : sim(std::move(logger))
{
    std::string error;
    // ADD_FAILURE records the error and goes on, since the ASSERT macros return and cannot stand
    // in a constructor.
    if (!sim.start(&error))
        ADD_FAILURE() << "simulator: " << error;
    qputenv("QUARLO_PORTS", QByteArray::fromStdString(sim.path()));
    auto bus = std::make_unique<T_Bus>(std::make_unique<ShortReadPort>(&openError));
    bus->setPauseHook([](int) {});
    handler = std::make_unique<T_Device_Handler>(&recorder, std::move(bus),
                                                 [] { return std::vector<platform::SerialPortEntry>{}; });
    handler->setPause([](std::chrono::milliseconds) {});
    handler->setLogSink([](TCategory, TMode, const QString&) {});
    handler->Com_Port_No = platform::extraPortBase;
    handler->selected_port_type = ptSerial;
}

SimDevice::~SimDevice()
{
    handler.reset(); // the bus closes while the simulator still serves
    sim.stop();
}

void SimDevice::identifyAsSimulator()
{
    T_Device& d = handler->device();
    sim.withLogger([&](quarlo_sim::SimLogger& l) {
        d.Class = l.state().deviceClass;
        d.Group = l.state().group;
        d.Year = l.state().year;
        d.Week = l.state().week;
        d.set_SN(l.state().serial);
        return 0;
    });
    d.check_firmware_version();
    d.ConfigurationRead = true;
}

QVector<platform::Message> SimDevice::waitForMessage(unsigned msg, std::intptr_t wParam)
{
    // The wait's result is dropped: after a time-out the caller gets the messages without the
    // awaited one, so its own expectation has to catch that.
    recorder.waitFor([&](const QVector<platform::Message>& all) {
        return std::any_of(all.begin(), all.end(),
                           [&](const platform::Message& m) { return m.msg == msg && m.wParam == wParam; });
    }, testenv::patienceMs);
    return recorder.messages();
}

QStringList SimDevice::requests() const
{
    QStringList out;
    for (const quarlo_sim::Request& r : sim.requests()) {
        QStringList hex;
        // The function is written in decimal, the data bytes as two hex digits: function 100 with
        // data byte 11 gives "100 0B".
        hex << QString::number(r.function);
        for (std::uint8_t b : r.data)
            hex << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        out << hex.join(QLatin1Char(' '));
    }
    return out;
}
