// The serial-port list from a fixture sysfs tree and QUARLO_PORTS.

#include "platform/port_list.h"
#include "test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using platform::PortKind;

// Builds the part of a sysfs tree the list is read from, with entries of each port family and some
// that must be left out.
QString makeTree()
{
    const QString root = testenv::freshDir(QStringLiteral("sysfs"));
    const QString tty = root + "/class/tty/";
    testenv::writeFile(tty + "ttyS0/type", "0\n"); // no UART behind it
    testenv::writeFile(tty + "ttyS1/type", "4\n");
    QDir().mkpath(root + "/bus/usb-serial/drivers/ftdi_sio");
    QDir().mkpath(tty + "ttyUSB0/device");
    // The driver's name comes from the target of this link and ends up in the description,
    // "ttyUSB0 ftdi_sio".
    QFile::link(root + "/bus/usb-serial/drivers/ftdi_sio", tty + "ttyUSB0/device/driver");
    QDir().mkpath(tty + "ttyACM2");
    QDir().mkpath(tty + "rfcomm0");
    QDir().mkpath(tty + "tty0");     // consoles are no ports
    QDir().mkpath(tty + "ttyUSB77"); // would reach the next family's numbers
    return root;
}

TEST(PortList, NumbersPortsByFamilyAndSkipsPortsWithoutUart)
{
    platform::PortListSource source;
    source.sysRoot = makeTree();
    source.devRoot = "/dev";
    source.extraPaths = QStringList{"/dev/pts/7", "/tmp/sim"};
    const auto ports = platform::listSerialPorts(source);
    // The numbers fit a start for each family plus the device's own index: ttyS1 is 1 + 1, ttyUSB0
    // is 101 + 0, ttyACM2 is 151 + 2. ttyUSB77 would get 178, among the ttyACM numbers, and is
    // left out. Extra paths count up from 241 in the order given.
    const std::vector<platform::SerialPortEntry> expected = {
        {"/dev/ttyS1", "ttyS1", 2, PortKind::Serial},        {"/dev/ttyUSB0", "ttyUSB0 ftdi_sio", 101, PortKind::Usb},
        {"/dev/ttyACM2", "ttyACM2", 153, PortKind::Usb},     {"/dev/rfcomm0", "rfcomm0", 201, PortKind::Bluetooth},
        {"/dev/pts/7", "/dev/pts/7", 241, PortKind::Serial}, {"/tmp/sim", "/tmp/sim", 242, PortKind::Serial},
    };
    // Ends the test on a different count, as the loop uses one index for both lists.
    ASSERT_EQ(ports.size(), expected.size());
    for (size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(ports[i].path, expected[i].path);
        EXPECT_EQ(ports[i].description, expected[i].description);
        EXPECT_EQ(ports[i].number, expected[i].number);
        EXPECT_EQ(ports[i].kind, expected[i].kind) << i;
    }
}

TEST(PortList, ExtraPathsComeFromTheEnvironment)
{
    // The empty entry between the two colons must be dropped.
    qputenv("QUARLO_PORTS", "/a:/b::/c");
    EXPECT_EQ(platform::systemPortListSource().extraPaths, QStringList({"/a", "/b", "/c"}));
    // Also keeps the setting from reaching later tests in this process.
    qunsetenv("QUARLO_PORTS");
    EXPECT_TRUE(platform::systemPortListSource().extraPaths.isEmpty());
}

TEST(PortList, MissingTreeGivesOnlyExtraPorts)
{
    platform::PortListSource source;
    // Without class/tty below the root the list is empty, as no extra paths are set either.
    source.sysRoot = testenv::freshDir(QStringLiteral("empty"));
    EXPECT_TRUE(platform::listSerialPorts(source).empty());
}

} // namespace
