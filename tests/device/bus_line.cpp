/*
 * The constructor picks the port under test and publishes it through QUARLO_PORTS; open() then
 * asks for the first extra port and so reaches whatever the variable names at that moment. Log
 * lines arrive through a sink set on the bus and are searched by prefix with find() and count().
 * requestTexts() turns the frames the simulator recorded into comparable text.
 */
#include "bus_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

BusLine::BusLine(bool needsSimulator)
{
    const QString external = qEnvironmentVariable("QUARLO_TEST_PORT");
    if (!needsSimulator && !external.isEmpty()) {
        path = external;
    } else {
        sim = std::make_unique<quarlo_sim::Simulator>();
        std::string error;
        if (!sim->start(&error))
            ADD_FAILURE() << "simulator: " << error;
        path = QString::fromStdString(sim->path());
    }
    qputenv("QUARLO_PORTS", path.toLocal8Bit());
    bus.set_sleep_open_port(0);
    // The sink keeps a pointer to this object, so a BusLine must stay where it was built.
    bus.setLogSink([this](TCategory c, TMode m, const QString& s) {
        EXPECT_EQ(c, catCommunication);
        log.push_back({m, s});
    });
}

std::int16_t BusLine::open(std::int32_t baud, std::int16_t parity, std::int16_t timeout)
{
    return bus.OpenComPort(platform::extraPortBase, timeout, baud, parity);
}

const LogLine* BusLine::find(const QString& prefix) const
{
    for (const LogLine& l : log)
        if (l.text.startsWith(prefix))
            return &l;
    return nullptr;
}

int BusLine::count(const QString& prefix) const
{
    int n = 0;
    for (const LogLine& l : log)
        n += l.text.startsWith(prefix) ? 1 : 0;
    return n;
}

std::vector<QString> requestTexts(const quarlo_sim::Simulator& sim)
{
    std::vector<QString> out;
    for (const quarlo_sim::Request& r : sim.requests()) {
        QStringList hex;
        // Padded to two digits: 5 becomes 05.
        for (std::uint8_t b : r.frame)
            hex << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        out.push_back(hex.join(QLatin1Char(' ')));
    }
    return out;
}
