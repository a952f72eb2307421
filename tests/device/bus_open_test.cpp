// Opening and closing the port: checks, log lines, exclusive use, and that a
// failed opening never keeps the device.

#include "bus_line.h"

#include <gtest/gtest.h>

TEST(BusOpen, RefusesAWrongBaudRateWithALogLine)
{
    BusLine line;
    // 14400 is not among the accepted rates, and the single log line shows that the call stops
    // there without trying the device.
    EXPECT_EQ(line.open(14400), -1);
    ASSERT_EQ(line.log.size(), 1u);
    EXPECT_EQ(line.log[0].text, QStringLiteral("Wrong Baud Rate :14400"));
    EXPECT_EQ(line.log[0].mode, lError);
    EXPECT_FALSE(line.bus._port_opened());
}

TEST(BusOpen, RefusesPortNumbersOutsideTheRangeSilently)
{
    BusLine line;
    for (std::int16_t port : {0, 255, -3}) {
        EXPECT_EQ(line.bus.OpenComPort(port, 100, 9600, 0), -1) << port;
    }
    EXPECT_TRUE(line.log.empty());
}

TEST(BusOpen, OpensWithEachBaudRateAndParity)
{
    BusLine line;
    // Without this, opening a port already held succeeds without a new opening, and the loops
    // below would log one line instead of one for each setting.
    line.bus.set_perform_close_at_start(true);
    for (std::int32_t baud : bus::baudRates)
        EXPECT_EQ(line.open(baud), 0) << baud;
    for (std::int16_t parity = 0; parity <= 4; ++parity)
        EXPECT_EQ(line.open(9600, parity), 0) << parity;
    const QString opened = QStringLiteral("Port [241] successfully opened: Timeout=%1ms BaudRate=").arg(BusLine::timeoutMs);
    // Parities 0 to 4 give 5 of the 13 lines, the baud rates the other 8. A new baud rate changes
    // this number.
    EXPECT_EQ(line.count(opened), 13);
    EXPECT_TRUE(line.find(opened + "9600 Parity=4"));
}

TEST(BusOpen, TimeoutZeroMeans500ButTheLogShowsTheArgument)
{
    BusLine line;
    ASSERT_EQ(line.open(9600, 0, 0), 0);
    EXPECT_EQ(line.bus._timeout(), 500);
    EXPECT_TRUE(line.find("Port [241] successfully opened: Timeout=0ms BaudRate=9600 Parity=0"));
    EXPECT_TRUE(line.bus._port_opened());
}

TEST(BusOpen, OpeningTheHeldPortAgainIsNoSecondOpening)
{
    BusLine line;
    ASSERT_EQ(line.open(), 0);
    EXPECT_EQ(line.open(), 0);
    EXPECT_EQ(line.count("Port [241] successfully opened"), 1);
    // A real exchange shows that the second open() left the connection usable.
    std::int32_t sn = 0;
    EXPECT_EQ(line.bus.F69(250, sn), 0);

    // The device is held exclusively: another bus cannot have it meanwhile.
    std::vector<QString> otherLog;
    // Declared after otherLog, so it is destroyed first and its sink never writes to a dead
    // vector.
    T_Bus other;
    other.set_sleep_open_port(0);
    other.setLogSink([&](TCategory, TMode, const QString& s) { otherLog.push_back(s); });
    EXPECT_EQ(other.OpenComPort(platform::extraPortBase, 50, 9600, 0), -1);
    ASSERT_FALSE(otherLog.empty());
    EXPECT_TRUE(otherLog[0].startsWith(QStringLiteral("ERROR Open Port : INVALID_HANDLE_VALUE")));

    // Only after this close can the other bus have the device, which shows that the earlier
    // refusal came from the exclusive hold.
    EXPECT_EQ(line.bus.CloseComPort(), 0);
    EXPECT_EQ(other.OpenComPort(platform::extraPortBase, 50, 9600, 0), 0);
}

TEST(BusOpen, AFailureAfterOpeningReleasesTheDevice)
{
    BusLine line;
    EXPECT_EQ(line.open(9600, 7), -1); // no such parity: configuring fails
    EXPECT_TRUE(line.find("ERROR Open Port : Set Com State DCB"));
    EXPECT_FALSE(line.bus._port_opened());

    T_Bus other;
    other.set_sleep_open_port(0);
    other.setLogSink({});
    // Opening is exclusive, so this would fail if the first bus still held the device after its
    // failed configuration.
    EXPECT_EQ(other.OpenComPort(platform::extraPortBase, 50, 9600, 0), 0);
    // Has to come before line opens again, or line would be refused in turn.
    EXPECT_EQ(other.CloseComPort(), 0);
    EXPECT_EQ(line.open(), 0);
}

TEST(BusOpen, AMissingDeviceFailsAndCloseWithoutPortSucceeds)
{
    BusLine line;
    // Set after the constructor, which writes the variable itself. The next BusLine overwrites it,
    // so the wrong path does not reach later tests.
    qputenv("QUARLO_PORTS", "/nonexistent/tty");
    EXPECT_EQ(line.open(9600, 0, 20), -1);
    const LogLine* l = line.find("ERROR Open Port : INVALID_HANDLE_VALUE");
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->text.contains(QStringLiteral("/nonexistent/tty")));
    // The system's own error number is kept beside the log text.
    EXPECT_EQ(line.bus.lastOpenError(), ENOENT);

    // Drops the lines of the failed opening so that the size check counts the close alone.
    line.log.clear();
    EXPECT_EQ(line.bus.CloseComPort(), 0);
    ASSERT_EQ(line.log.size(), 1u);
    EXPECT_EQ(line.log[0].text, QStringLiteral("COM port successfully closed: RS_OK"));
}

TEST(BusOpen, CloseBeforeOpenReopens)
{
    BusLine line;
    line.bus.set_perform_close_at_start(true);
    ASSERT_EQ(line.open(), 0);
    ASSERT_EQ(line.open(), 0);
    EXPECT_EQ(line.count("Port [241] successfully opened"), 2);
    // Two closings for two openings: the close at the start also runs before the first opening,
    // where no port is held, and logs the same success line.
    EXPECT_EQ(line.count("COM port successfully closed: RS_OK"), 2);
}
