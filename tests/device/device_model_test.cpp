// The device model's rules: support, firmware flag, identity, serial number,
// logging-table and manual-start guards, conductivity rule, memory share.

#include "device/A_DEVICE.h"
#include "device/page.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct SupportCase {
    int cls, group;
    bool supported;
};

TEST(DeviceModel, SupportRuleFollowsTheTableOfKnownDevices)
{
    const SupportCase cases[] = {
        {5, 4, false}, {5, 5, true},  {5, 10, true}, {5, 11, false}, {9, 5, true},
        {9, 6, false}, {10, 2, true}, {30, 1, true}, {30, 2, false}, {0, 0, false},
    };
    for (const auto& c : cases) {
        T_Device d;
        d.Class = c.cls;
        d.Group = c.group;
        d.check_is_supported_device();
        EXPECT_EQ(d.is_supported_device(), c.supported) << c.cls << "/" << c.group;
    }
}

// The year decides first and the week only within year 3: 3/9 is too old, 3/10 has the flag, 4/1
// has it despite week 1, and 2/52 lacks it despite week 52.
TEST(DeviceModel, FirmwareFlagFromYearAndWeek)
{
    const struct {
        int year, week;
        bool flag;
    } cases[] = {{3, 9, false}, {3, 10, true}, {4, 1, true}, {2, 52, false}};
    for (const auto& c : cases) {
        T_Device d;
        d.Year = c.year;
        d.Week = c.week;
        d.check_firmware_version();
        EXPECT_EQ(d.babVersion0310, c.flag) << c.year << "/" << c.week;
    }
}

TEST(DeviceModel, StartsWithTheDocumentedDefaults)
{
    T_Device d;
    EXPECT_EQ(d.Device_Adress, 250);
    EXPECT_EQ(d.conductivity_meas_range, -1);
    EXPECT_EQ(d.Overstort_Form, -1);
    EXPECT_EQ(d.GSMTyp, -1);
    EXPECT_EQ(d.Device_Time, YDateTime::EncodeDateTime(2008, 11, 11, 0, 0, 0, 0));
}

TEST(DeviceModel, SerialNumberIsStoredWithoutSign)
{
    T_Device d;
    d.set_SN(-1234);
    EXPECT_EQ(d.SN(), 1234);
    // INT32_MIN has no positive counterpart in 32 bits, so plain negation would overflow. The
    // exact result is left open; it only has to be positive.
    d.set_SN(INT32_MIN);
    EXPECT_GT(d.SN(), 0);
}

TEST(DeviceModel, IdentityIsCutTo64CharactersAndLosesByteFF)
{
    T_Device d;
    d.set_Identity(QString(70, QLatin1Char('a')));
    EXPECT_EQ(d.Identity(), QString(64, QLatin1Char('a')));
    // The character ÿ is byte 0xFF, which ends the text in an identity page, so it is taken out
    // wherever it stands.
    d.set_Identity(QString::fromUtf8("abÿcÿ€d"));
    EXPECT_EQ(d.Identity(), QString::fromUtf8("abc€d"));
    // The literal is split because d is a hex digit and would otherwise be read as part of the
    // \x80 escape.
    EXPECT_EQ(d.IdentityBytes(), QByteArray("abc\x80"
                                            "d"));
}

// What a logger's identity page holds is read in the code page the write uses: every byte from
// 0x20 to 0xFE comes back as the same byte, so a Write of what the page shows changes nothing.
TEST(DeviceModel, IdentityBytesReadAndWrittenInOneCodePage)
{
    // Blocks of 40 keep each text below the 64-character limit, which would otherwise cut it. The
    // starts run from 32 to 232, the last block ending at 254.
    for (int from = 0x20; from < 0xFF; from += 40) {
        std::vector<std::uint8_t> page;
        for (int b = from; b < std::min(from + 40, 0xFF); ++b)
            if (!std::strchr("\\/:*\"<>|", b))
                page.push_back(std::uint8_t(b));
        page.push_back(0xFF);
        T_Device d;
        d.set_Identity(read_identity_text(page));
        EXPECT_EQ(d.IdentityBytes(), QByteArray(reinterpret_cast<const char*>(page.data()), qsizetype(page.size() - 1)))
            << from;
        EXPECT_FALSE(identity_refusal(d.Identity())) << from;
    }
    // Bytes from 0x80 to 0x9F tell the code pages apart: in Latin-1 they are control characters,
    // here 0x92 is ’, 0x96 is – and 0x80 is €.
    const struct {
        QByteArray bytes;
        const char* text;
    } words[] = {{"M\xFCller\x92s Brunnen", "Müller’s Brunnen"}, {"Brunnen 3 \x96 Nord", "Brunnen 3 – Nord"},
                 {"\x84Nord\x93 \x85 \x80", "„Nord“ … €"}};
    for (const auto& w : words) {
        std::vector<std::uint8_t> page(w.bytes.begin(), w.bytes.end());
        page.push_back(0xFF);
        EXPECT_EQ(read_identity_text(page), QString::fromUtf8(w.text));
        T_Device d;
        d.set_Identity(QString::fromUtf8(w.text));
        EXPECT_EQ(d.IdentityBytes(), w.bytes);
    }
}

// A character the code page has no byte for is named, not sent as another one.
TEST(DeviceModel, IdentityRefusesACharacterTheCodePageCannotHold)
{
    EXPECT_FALSE(identity_refusal(QString::fromUtf8("Müller’s Brunnen – „Nord“ … €")));
    // ω occurs twice but is named once, in order of first appearance. The emoji takes two UTF-16
    // units in a QString and must still be named as one character.
    EXPECT_EQ(identity_refusal(QString::fromUtf8("Pegel ω 😀 ω")),
              QString::fromUtf8("The logger cannot hold \"ω\", \"😀\" in its identity."));
    EXPECT_EQ(identity_refusal(QString::fromUtf8("a\u202Eb")), QString::fromUtf8("The logger cannot hold \"\u202E\" in its identity."));
}

// The setters accept the call but the value stays false where the device lacks the function: group
// 8 has the table and no manual start, group 7 has neither.
TEST(DeviceModel, LoggingTableAndManualStartOnlyOnDevicesThatHaveThem)
{
    const struct {
        int group;
        bool table, manual;
    } cases[] = {{6, true, true}, {7, false, false}, {8, true, false}};
    for (const auto& c : cases) {
        T_Device d;
        d.Class = 5;
        d.Group = c.group;
        d.set_write_logging_table(true);
        d.set_manual_start_allowed(true);
        d.set_manual_start_active(true);
        EXPECT_EQ(d.write_logging_table(), c.table) << c.group;
        EXPECT_EQ(d.manual_start_allowed(), c.manual) << c.group;
        EXPECT_EQ(d.manual_start_active(), c.manual) << c.group;
    }
}

TEST(DeviceModel, ConductivityRuleSetsRangeAndPausesEachTime)
{
    int pauses = 0;
    T_Device d;
    d.pause = [&](std::chrono::milliseconds ms) {
        EXPECT_EQ(ms.count(), 1000);
        ++pauses;
    };
    d.Class = 5;
    d.Group = 10;
    // This question has side effects: a yes also sets the calibration flag and the range 0.01 to
    // 200 and pauses for 1000 ms. A no neither pauses nor resets the range.
    EXPECT_TRUE(d.allows_conductivity_meas());
    EXPECT_TRUE(d.allows_conductivity_calibration);
    EXPECT_FLOAT_EQ(d.ConductivityMin, 0.01f);
    EXPECT_FLOAT_EQ(d.ConductivityMax, 200.0f);
    EXPECT_EQ(pauses, 1);

    d.Group = 9;
    EXPECT_FALSE(d.allows_conductivity_meas());
    EXPECT_FLOAT_EQ(d.ConductivityMax, 200.0f); // range kept
    EXPECT_EQ(pauses, 1);
}

TEST(DeviceModel, MemoryShareCountsChannelsAndTheLongStepEntry)
{
    T_Device d;
    d.ActiveChannels = (1 << 1) | (1 << 3) | (1 << 15); // bit 15 is no channel
    d.first_physical_Page = 0;
    d.last_physical_Page = 8191;
    d.text_physical_Page = 16;
    // Bits 1 and 3 are two entries per moment and the step of 20 adds a third, while 15 does not.
    // With 14 entries to a page, 100 moments need 3 * 100 / 14, about 21.4 of 8191 - 16 = 8175
    // pages, or 0.26 percent.
    EXPECT_DOUBLE_EQ(d.calculate_memory_share(20, 100), 100.0 * 3 / 14 * 100 / 8175);
    EXPECT_DOUBLE_EQ(d.calculate_memory_share(15, 100), 100.0 * 2 / 14 * 100 / 8175);
    T_Device unread;
    EXPECT_EQ(unread.calculate_memory_share(20, 100), 0.0);
}

TEST(DeviceModel, LoggingItemKeepsTotalTimeAndTableEditing)
{
    T_LoggingTable_Item item;
    EXPECT_EQ(item.color, 0xC0C0C0u);
    item.set_intervall(60);
    item.set_count(10);
    EXPECT_EQ(item.total_time(), 600);
    item.set_intervall(30);
    EXPECT_EQ(item.total_time(), 300);

    T_Device d;
    d.add_logging_item(item);
    item.set_count(2);
    d.add_logging_item(item);
    // Index 5 is past the two entries and is ignored. Removing index 0 then drops the entry with
    // count 10, leaving the one with count 2.
    d.remove_logging_item_by_index(5);
    d.remove_logging_item_by_index(0);
    ASSERT_EQ(d.LoggingTable.size(), 1u);
    EXPECT_EQ(d.LoggingTable[0].count(), 2);
}

} // namespace
