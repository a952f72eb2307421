// The simulator command: it prints its pseudo-terminal's path and the
// program's bus code identifies the logger behind it.

#include "device/bus_new.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

// Starts the command with `args` and names its logger's pseudo-terminal as the one extra port.
void start_one(QProcess& sim, const QStringList& args)
{
    sim.start(testenv::binDir() + QStringLiteral("/quarlo_sim"), args);
    ASSERT_TRUE(sim.waitForStarted(testenv::patienceMs));
    // canReadLine stays false until a whole line, newline included, has arrived, so a path
    // delivered in pieces is not cut short. If the command ends or stays quiet past the patience,
    // waitForReadyRead returns false, the loop stops, and the "/dev/" check below fails on the
    // missing path.
    while (!sim.canReadLine() && sim.waitForReadyRead(testenv::patienceMs)) {
    }
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(path.startsWith(QStringLiteral("/dev/"))) << path.toStdString();
    // This sets the test process's own environment, so it has to happen before the bus opens the
    // port. The value outlives the test, and each later test here overwrites it.
    qputenv("QUARLO_PORTS", path.toLocal8Bit());
}

} // namespace

TEST(SimulatorCommand, PrintsItsPathAndIdentifies)
{
    QProcess sim;
    // A failed ASSERT inside start_one returns only from the helper, so this wrapper is what stops
    // the test from going on without a logger.
    ASSERT_NO_FATAL_FAILURE(start_one(sim, {QStringLiteral("--class"), QStringLiteral("5"), QStringLiteral("--group"),
                                            QStringLiteral("8"), QStringLiteral("--serial"), QStringLiteral("4711"),
                                            QStringLiteral("--accu"), QStringLiteral("fast@3.7")}));
    {
        // The inner block destroys the bus before the simulator is asked to stop.
        T_Bus bus;
        bus.set_sleep_open_port(0);
        ASSERT_EQ(bus.OpenComPort(platform::extraPortBase, testenv::answerWaitMs, 9600, 0), 0);
        std::uint8_t id[6] = {};
        ASSERT_EQ(bus.F48(bus::loggerAddress, id[0], id[1], id[2], id[3], id[4], id[5]), 0);
        // The first two identity bytes carry back the --class and --group given above.
        EXPECT_EQ(id[0], 5);
        EXPECT_EQ(id[1], 8);
        std::int32_t sn = 0;
        ASSERT_EQ(bus.F69(bus::loggerAddress, sn), 0);
        EXPECT_EQ(sn, 4711);
        // The accumulator: fast charging (charge flags 0b110 in byte 4 of parameter 0), 3.7 V on channel 6.
        std::uint8_t p[5] = {};
        ASSERT_EQ(bus.F92_WQ(bus::loggerAddress, bus::parCharge, p[0], p[1], p[2], p[3], p[4]), 0);
        EXPECT_EQ(p[4] & 0x07, 0x06);
        float volts = 0;
        std::uint8_t stat = 0;
        ASSERT_EQ(bus.F73_WQ(bus::loggerAddress, 6, volts, stat), 0);
        EXPECT_FLOAT_EQ(volts, 3.7f);
    }
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(testenv::patienceMs));
    // On Unix terminate() sends SIGTERM. A process killed by that signal would count as CrashExit,
    // so these two checks require the command to catch it and end by itself with code 0.
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

TEST(SimulatorCommand, ServesSeveralLoggersAndDescribesTheirRecordings)
{
    QProcess sim;
    sim.start(testenv::binDir() + QStringLiteral("/quarlo_sim"),
              {QStringLiteral("--talv2"), QStringLiteral("--loggers"), QStringLiteral("2"), QStringLiteral("--serial"),
               QStringLiteral("100"), QStringLiteral("--recordings"), QStringLiteral("60x30@0x0E,10x20")});
    ASSERT_TRUE(sim.waitForStarted(testenv::patienceMs));
    QStringList lines;
    // One arrival can bring several lines, so the inner loop drains every complete one before
    // waiting again; waitForReadyRead reports only new data and would not wake for lines already
    // buffered.
    while (lines.size() < 8 && sim.waitForReadyRead(testenv::patienceMs))
        while (sim.canReadLine())
            lines << QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_GE(lines.size(), 8) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("/dev/"));
    EXPECT_TRUE(lines[1].startsWith("/dev/"));
    EXPECT_NE(lines[0], lines[1]);
    // "60x30@0x0E" reads as interval, moments and channel mask. The second recording, "10x20",
    // names no mask and is reported with 0x0002.
    EXPECT_TRUE(lines[3].contains("interval 60 s, 30 moments, channels 0x000E")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].contains("interval 10 s, 20 moments, channels 0x0002")) << lines[4].toStdString();

    // The colon separates the ports, and the k-th path is opened below as extraPortBase + k.
    qputenv("QUARLO_PORTS", (lines[0] + ":" + lines[1]).toLocal8Bit());
    for (int k = 0; k < 2; ++k) {
        T_Bus bus;
        bus.set_sleep_open_port(0);
        ASSERT_EQ(bus.OpenComPort(platform::extraPortBase + k, testenv::answerWaitMs, 9600, 0), 0);
        // The scan finds it at the ordinary address, TALV2 mode talks to it at 254.
        for (const std::uint8_t address : {std::uint8_t(bus::loggerAddress), std::uint8_t(254)}) {
            std::uint8_t id[6] = {};
            ASSERT_EQ(bus.F48(address, id[0], id[1], id[2], id[3], id[4], id[5]), 0) << int(address);
            EXPECT_EQ(id[0], 9) << "the TALV2 personality";
            EXPECT_EQ(id[1], 5);
        }
        std::int32_t sn = 0;
        ASSERT_EQ(bus.F69(bus::loggerAddress, sn), 0);
        // Serials count up from --serial, 100 then 101, which also proves that each port reaches
        // its own logger.
        EXPECT_EQ(sn, 100 + k);
    }
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(testenv::patienceMs));
    EXPECT_EQ(sim.exitCode(), 0);
}

// With a sensor the logger measures the sensor's channels 10 (compensated) and 11 (raw) and
// names them in its channel masks, so a conductivity calibration can be walked to its end.
TEST(SimulatorCommand, ALoggerWithASensorMeasuresTheConductivityChannels)
{
    QProcess sim;
    ASSERT_NO_FATAL_FAILURE(start_one(sim, {QStringLiteral("--group"), QStringLiteral("10"), QStringLiteral("--sensor")}));
    {
        T_Bus bus;
        bus.set_sleep_open_port(0);
        ASSERT_EQ(bus.OpenComPort(platform::extraPortBase, testenv::answerWaitMs, 9600, 0), 0);
        std::uint8_t p[5] = {};
        ASSERT_EQ(bus.F92_WQ(bus::loggerAddress, 8, p[0], p[1], p[2], p[3], p[4]), 0);
        // Channels 10 and 11 are bits 10 and 11 of a channel mask, 0x0C00, so its high byte shows
        // them as 0x0C. Byte 0 is that high byte for the active channels, byte 2 for the available
        // ones.
        EXPECT_EQ(p[0] & 0x0C, 0x0C) << "active";
        EXPECT_EQ(p[2] & 0x0C, 0x0C) << "available";
        for (const std::uint8_t channel : {std::uint8_t(10), std::uint8_t(11)}) {
            float value = 0;
            std::uint8_t status = 0;
            ASSERT_EQ(bus.F73_WQ(bus::loggerAddress, channel, value, status), 0) << int(channel);
            // An answer alone is not enough: a channel that replies with zero fails here.
            EXPECT_GT(value, 0.0f) << int(channel);
        }
    }
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(testenv::patienceMs));
}
