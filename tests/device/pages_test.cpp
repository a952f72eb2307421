// Memory pages: header rules, the meaning of data entries, text pages,
// record keys, and the page and record containers.

#include "device/wezMemory.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Tests how logger memory pages are decoded and stored. dataPage builds a page with its time in
// bytes 2 to 5 and four-byte entries from offset 8, and decode_data_page turns these into moments,
// each with a time and its values. The header and text readers get raw bytes directly. The last
// test fills a T_WEZ_Record with pages and hands it over to a T_WEZ_Memory, checking order and
// lookup in both.
constexpr std::uint32_t pageSeconds = 100000; // logger time of the test pages
// A TDateTime counts days, so one second is 1/86400.
constexpr double second = 1.0 / 86400.0;

// A data page at `pageSeconds`, entries from offset 8; the rest ends the page.
T_WEZPage dataPage(std::initializer_list<std::array<std::uint8_t, 4>> entries)
{
    T_WEZPage p;
    p.content.fill(0xFF);
    // The time is stored high byte first: 100000 is 0x000186A0, written as 00 01 86 A0.
    p.content[2] = pageSeconds >> 24;
    p.content[3] = (pageSeconds >> 16) & 0xFF;
    p.content[4] = (pageSeconds >> 8) & 0xFF;
    p.content[5] = pageSeconds & 0xFF;
    int at = 8;
    for (const auto& e : entries) {
        std::copy(e.begin(), e.end(), p.content.begin() + at);
        at += 4;
    }
    return p;
}

TEST(MemoryPages, ValueAndControlEntriesGiveMomentsAndValues)
{
    const TDateTime t0 = my_Tools::gsm_time_to_datetime(pageSeconds);
    // The high half of the first byte is the channel and the low half the seconds since the
    // previous entry; a big-endian float follows. 0x13 is channel 1 after 3 s, and 0x20 adds 0 s,
    // so channel 2 joins the same moment.
    const auto moments = decode_data_page(dataPage({{0x13, 0x3F, 0x80, 0x00},    // ch 1, +3 s, 1.0
                                                    {0x20, 0xC1, 0x20, 0x00},    // ch 2, same moment, -10.0
                                                    {0xF0, 0x00, 0x0E, 0x10},    // +3600 s, no value
                                                    {0xF5, 0x12, 0x34, 0x56},    // sub-code 5: nothing
                                                    {0x31, 0x41, 0xA0, 0x00}})); // ch 3, +1 s, 20.0
    ASSERT_EQ(moments.size(), 3u);
    EXPECT_NEAR(moments[0].time, t0 + 3 * second, 1e-9);
    EXPECT_EQ(moments[0].values, (std::vector<PageMoment::Value>{{1, 1.0f}, {2, -10.0f}}));
    // Steps add up: 0x0E10 is 3600, so 3 + 3600 = 3603 s, and the last entry makes it 3604.
    EXPECT_NEAR(moments[1].time, t0 + 3603 * second, 1e-9);
    EXPECT_TRUE(moments[1].values.empty());
    EXPECT_NEAR(moments[2].time, t0 + 3604 * second, 1e-9);
    EXPECT_EQ(moments[2].values, (std::vector<PageMoment::Value>{{3, 20.0f}}));
}

TEST(MemoryPages, EndEntryStopsThePage)
{
    EXPECT_TRUE(decode_data_page(dataPage({{0xFF, 0x13, 0x3F, 0x80}})).empty());

    // Fourteen value entries with the end entry only at offset 60 behind them.
    std::initializer_list<std::array<std::uint8_t, 4>> full = {
        {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0},
        {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0},
        {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0}, {0x11, 0x3F, 0x80, 0},
        {0x11, 0x3F, 0x80, 0}, {0xFF, 0, 0, 0}};
    // Thirteen entries, each 1 s after the last, fill offsets 8 to 59 and give one moment apiece.
    EXPECT_EQ(decode_data_page(dataPage(full)).size(), 13u);
}

TEST(MemoryPages, HeaderUsability)
{
    // The top bit of b0 marks a start page, the next two bits hold the state, and the low 13 bits
    // of both bytes form the link. 0x81 0x02 is thus a start page linking to 0x102.
    const struct {
        std::uint8_t b0, b1;
        int page;
        bool usable;
    } cases[] = {
        {0x00, 0x05, 9, true},     // not a start page: link may differ
        {0x40, 0x05, 9, true},     // state 2
        {0x60, 0x09, 9, false},    // state 3
        {0x81, 0x02, 0x102, true}, // start page linking to itself (13-bit link)
        {0x80, 0x08, 9, false},    // start page with a foreign link
    };
    for (const auto& c : cases) {
        const std::uint8_t bytes[6] = {c.b0, c.b1, 0, 0, 0, 0};
        EXPECT_EQ(is_usable_header(read_page_header(bytes), c.page), c.usable) << int(c.b0) << " " << int(c.b1);
    }
    // An empty span must be accepted by the reader and give an unusable header.
    EXPECT_FALSE(is_usable_header(read_page_header(std::span<const std::uint8_t>()), 0));
}

TEST(MemoryPages, TextPagesStopAtFFAndDropControlBytes)
{
    const std::uint8_t id[] = {'W', 0x01, 'Z', 0xE4, 0xFF, 'x'};
    EXPECT_EQ(read_identity_text(id), QString::fromLatin1("WZ\xE4"));
    // Carriage return and line feed survive in comments, unlike other control bytes such as 0x07.
    const std::uint8_t comment[] = {'a', '\r', '\n', 0x07, 'b', 0xFF, 'c'};
    EXPECT_EQ(read_comment_bytes(comment), QByteArray("a\r\nb"));
}

TEST(MemoryPages, RecordKeyOfTheNewestRecording)
{
    EXPECT_EQ(record_key(12345, 1, YDateTime::EncodeDateTime(2014, 5, 6, 7, 8, 9, 0)),
              QStringLiteral("12345_1_2014_05_06_07_08_09"));
}

TEST(MemoryPages, RecordsAndMemoryKeepInsertionOrder)
{
    auto rec = std::make_unique<T_WEZ_Record>();
    // The numbers are unsorted so that insertion order cannot be mistaken for sorted order.
    for (int no : {7, 3, 5}) {
        T_WEZPage p;
        p.page_no = no;
        p.set_content(0, std::uint8_t(no));
        rec->add_page(p);
    }
    EXPECT_EQ(rec->page_number_index(), QStringList({"7", "3", "5"}));
    ASSERT_NE(rec->get_page(3), nullptr);
    EXPECT_EQ(rec->get_page(3)->get_content(0), 3);
    EXPECT_EQ(rec->get_page(4), nullptr);

    T_WEZ_Memory memory;
    rec->Record_No = QStringLiteral("1_1_x");
    // Ownership passes to the memory here, so the key is set beforehand.
    memory.add_Record(std::move(rec));
    auto second = std::make_unique<T_WEZ_Record>();
    second->Record_No = QStringLiteral("1_1_x");
    second->rec_size = 2;
    memory.add_Record(std::move(second));
    EXPECT_EQ(memory.index(), QStringList({"1_1_x", "1_1_x"}));
    // Two records may share a key; the lookup returns the one added first, told apart by its
    // rec_size of 0.
    EXPECT_EQ(memory.get_Record(QStringLiteral("1_1_x"))->rec_size, 0);
    EXPECT_EQ(memory.get_Record(QStringLiteral("nope")), nullptr);
    memory.clean_memory();
    EXPECT_TRUE(memory.index().isEmpty());
}

} // namespace
