// The description a record carries: what is copied from the device and
// what keeps its value at creation.

#include "device/device_info_copy.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceInfoCopy, CopiesTheDeviceAndStartsTheUserFieldsFromIt)
{
    T_Device d;
    d.Device_Adress = 7;
    d.read_recordROM_bus_like = true;
    d.ReActive = true;
    d.ID_page = 99;
    d.BatteryVoltage = 3.6f;
    d.table_logging_supported = true;
    d.set_SN(-42);
    d.set_Identity("Well 3");
    d.Comment = "line\r\n";
    d.Class = 5;
    d.Group = 10;
    d.conversion_index = 1;
    d.length_A = 2.5f;
    d.density = 1000;
    d.UserValArr[11] = 0.2f;
    d.conductivity_corr_range4 = 1.1f;
    d.Device_Time = 45000.5;
    d.syncClock = true;

    T_Device_Info info;
    copy_device_to_info(d, info);
    EXPECT_EQ(info.SN, 42);
    EXPECT_EQ(info.Identity, "Well 3");
    EXPECT_EQ(info.Comment, QByteArray("line\r\n"));
    EXPECT_EQ(info.UserValArr[11], 0.2f);
    EXPECT_EQ(info.conductivity_corr_range4, 1.1f);
    EXPECT_EQ(info.Device_Time, 45000.5);
    EXPECT_TRUE(info.SyncClock);
    EXPECT_EQ(info.user_conversion_index, 1);
    EXPECT_EQ(info.user_length_A, 2.5f);
    EXPECT_EQ(info.user_density, 1000.0f);
    // Not copied: these keep the values of a new description.
    EXPECT_EQ(info.Device_Adress, 250);
    EXPECT_FALSE(info.read_recordROM_bus_like);
    EXPECT_FALSE(info.ReActive);
    EXPECT_EQ(info.ID_page, 0);
    EXPECT_EQ(info.BatteryVoltage, 0.0f);
    EXPECT_FALSE(info.table_logging_supported);
    EXPECT_EQ(info.user_calc_value, 0.0f);
    EXPECT_EQ(info.file_status, 0);
}

} // namespace
