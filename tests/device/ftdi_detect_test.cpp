// The USB driver check against a fixture system and module tree.

#include "device/FTDI_DETECT.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace {

// Runs the driver search on a fresh directory in place of the machine's own files. SetUp drops the
// singleton and points a new instance's _sysdir and _moduledir below root, so a test has to write
// its files before it calls search_drivers and then reads the name and info pairs in _detected.
// TearDown drops the instance again, since it would otherwise carry these paths into later tests.
// The text form of T_Driver_Info is tested without the fixture.
class DriverCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testenv::freshDir(QStringLiteral("drivers"));
        T_FTDI_DETECT::resetInstance();
        auto& d = T_FTDI_DETECT::getInstance();
        d._sysdir = root + QStringLiteral("/sys");
        d._moduledir = root + QStringLiteral("/modules");
    }
    void TearDown() override { T_FTDI_DETECT::resetInstance(); }
    QString root;
};

TEST_F(DriverCheck, NothingInstalledGivesNoEntries)
{
    auto& d = T_FTDI_DETECT::getInstance();
    EXPECT_FALSE(d.search_drivers());
    EXPECT_TRUE(d._detected.empty());
}

TEST_F(DriverCheck, FindsLoadedModuleAndModuleFileUnderOneName)
{
    testenv::writeFile(root + "/sys/module/ftdi_sio/srcversion", "ABC123\n");
    testenv::writeFile(root + "/modules/modules.dep",
                       "kernel/drivers/usb/serial/usbserial.ko:\n"
                       "kernel/drivers/usb/serial/ftdi_sio.ko: kernel/drivers/usb/serial/usbserial.ko\n");
    // The explicit length keeps the embedded zero bytes, where a plain C string would end. "\x7f"
    // is a literal of its own because the E of ELF would otherwise be read as another hex digit.
    testenv::writeFile(root + "/modules/kernel/drivers/usb/serial/ftdi_sio.ko",
                       QByteArray("\x7f"
                                  "ELF..\0license=GPL\0author=Someone\0description=USB FTDI driver\0"
                                  "vermagic=6.1.0 SMP\0notauthor=x",
                                  90));
    auto& d = T_FTDI_DETECT::getInstance();
    ASSERT_TRUE(d.search_drivers());
    ASSERT_EQ(d._detected.size(), 2u);
    EXPECT_EQ(d._detected[0].first, "ftdi_sio");
    EXPECT_EQ(d._detected[1].first, "ftdi_sio");
    EXPECT_EQ(d._detected[0].second.path, root + "/sys/module/ftdi_sio");
    EXPECT_EQ(d._detected[0].second.FileVersion, "ABC123");
    const T_Driver_Info& file = d._detected[1].second;
    EXPECT_EQ(file.path, root + "/modules/kernel/drivers/usb/serial/ftdi_sio.ko");
    EXPECT_EQ(file.CompanyName, "Someone");
    EXPECT_EQ(file.FileDescription, "USB FTDI driver");
    // Only the first word of "6.1.0 SMP" becomes the version.
    EXPECT_EQ(file.FileVersion, "6.1.0");
    EXPECT_EQ(file.LegalCopyright, "GPL");
}

TEST_F(DriverCheck, ADriverBuiltIntoTheKernelCounts)
{
    testenv::writeFile(root + "/modules/modules.builtin",
                       "kernel/drivers/usb/serial/usbserial.ko\nkernel/drivers/usb/serial/ftdi_sio.ko\n");
    auto& d = T_FTDI_DETECT::getInstance();
    ASSERT_TRUE(d.search_drivers());
    ASSERT_EQ(d._detected.size(), 1u);
    EXPECT_EQ(d._detected[0].second.FileDescription, "built into the kernel");
    // No .ko file was written here, so the path is put together from _moduledir and the listed
    // line.
    EXPECT_EQ(d._detected[0].second.path, root + "/modules/kernel/drivers/usb/serial/ftdi_sio.ko");
}

TEST(DriverInfo, ToStringHasTenTabbedLines)
{
    T_Driver_Info info;
    info.CompanyName = "C";
    info.path = "/p";
    const QStringList lines = info.ToString().split("\r\n");
    // Empty fields keep their line, and a closing line break would add an eleventh, empty part.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "CompanyName\t=>\tC");
    EXPECT_EQ(lines[8], "Language    \t=>\t");
    EXPECT_EQ(lines[9], "path           \t=>\t/p");
}

} // namespace
