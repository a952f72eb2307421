// Port numbers and the device paths they stand for.

#include "platform/serial_port.h"

#include <gtest/gtest.h>

// Checks the device path at the edges of each range of port numbers, and that numbers from 241 up
// follow the environment variable as it stands at the call.
TEST(SerialPortPath, NumbersEachFamilyFromItsBase)
{
    // The blank after the colon must not reach the path: 242 expects /tmp/sim-b.
    qputenv("QUARLO_PORTS", "/tmp/sim-a: /tmp/sim-b");
    const struct {
        int number;
        const char* path;
    } cases[] = {
        {1, "/dev/ttyS0"},
        {100, "/dev/ttyS99"},
        {101, "/dev/ttyUSB0"},
        {150, "/dev/ttyUSB49"},
        {151, "/dev/ttyACM0"},
        {201, "/dev/rfcomm0"},
        {240, "/dev/rfcomm39"},
        {241, "/tmp/sim-a"},
        {242, "/tmp/sim-b"},
        {243, ""},
        {0, ""},
        {255, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::serialPortPath(c.number).toStdString(), c.path) << c.number;
    qunsetenv("QUARLO_PORTS");
    EXPECT_TRUE(platform::serialPortPath(241).isEmpty());
}
