// The simulated logger's memory image: recordings laid down as the device
// writes them read back, through the program's own page decoding, as the
// moments and values that went in.

#include "device/page.h"
#include "sim_logger.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace quarlo_sim;

// Every moment of the recording's pages, decoded as the data handler will.
std::vector<PageMoment> momentsOf(SimLogger& l, const Placement& p)
{
    const MemoryGeometry& g = l.memory().geometry();
    std::vector<PageMoment> out;
    for (int page = p.startPage, n = 0; n < p.pagesWritten; ++n) {
        T_WEZPage wp;
        wp.page_no = page;
        const auto& bytes = l.state().pages.at(std::uint16_t(page));
        std::copy(bytes.begin(), bytes.end(), wp.content.begin());
        for (const PageMoment& m : decode_data_page(wp))
            out.push_back(m);
        page = page == g.highestDataPage() ? g.first : page + 1;
    }
    return out;
}

} // namespace

TEST(SimulatorMemory, RecordingsReadBackAsTheMomentsWritten)
{
    struct Case {
        Recording recording;
        int pages;
    };
    const Case cases[] = {
        {{1000, 5, 0x000E, 9}, 3},    // four moments of three values per page
        {{1000, 3600, 0x000E, 7}, 3}, // long time-step entries: three moments per page
        {{1000, 1, 0x0002, 14}, 1},   // fourteen single values fill one page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording.interval);
        SimLogger l;
        l.memory().format({2, 21, 2});
        const Placement p = l.memory().write(c.recording);
        EXPECT_EQ(p.startPage, 2);
        EXPECT_EQ(p.pagesWritten, c.pages);
        EXPECT_EQ(p.stopPage, 1 + c.pages);
        EXPECT_EQ(l.memory().activePage(), p.stopPage);

        const auto moments = momentsOf(l, p);
        ASSERT_EQ(int(moments.size()), c.recording.moments);
        for (int i = 0; i < c.recording.moments; ++i) {
            const std::uint32_t t = c.recording.start + std::uint32_t(i) * c.recording.interval;
            EXPECT_NEAR(moments[i].time, YDateTime::GsmTimeToDateTime(t), 1e-9) << i;
            std::vector<PageMoment::Value> values;
            for (int ch = 0; ch < 15; ++ch)
                if (c.recording.channels & (1u << ch))
                    values.push_back({ch, sampleValue(ch, i)});
            EXPECT_EQ(moments[i].values, values) << i;
        }
        // The start page links to itself, the others to it.
        const auto& start = l.state().pages.at(p.startPage);
        EXPECT_EQ(start[0] & 0x80, 0x80);
        EXPECT_EQ(l.state().pages.at(std::uint16_t(p.stopPage))[1], p.startPage);
    }
}

TEST(SimulatorMemory, TheRingWrapsBelowTheTextPagesAndTheActivePageIsReported)
{
    SimLogger l;
    l.memory().format({2, 21, 2});
    l.memory().setIdentity("ID");
    l.memory().write({1000, 10, 0x000E, 4 * 17}); // 2..18
    const Placement p = l.memory().write({5000, 10, 0x000E, 4 * 3});
    EXPECT_EQ(p.startPage, 19);
    EXPECT_EQ(p.stopPage, 3);
    EXPECT_EQ(l.state().pages.at(20)[0], 'I'); // the identity page is left alone
    const Item5& status = l.state().parameters.at(1);
    EXPECT_EQ(status[3] << 8 | status[4], 3);
    l.advanceActivePageAfter(2);
    Request probe;
    probe.address = 250;
    probe.function = 48;
    l.answer(probe);
    EXPECT_EQ(l.memory().activePage(), 3);
    l.answer(probe);
    EXPECT_EQ(l.memory().activePage(), 4);
}

TEST(SimulatorMemory, AStartAheadOfTheClockIsPreparedUntilItIsReached)
{
    SimLogger l;
    l.setLoggerTime(1000);
    const auto write = [&l](std::uint8_t param, Item5 v) {
        Request r;
        r.address = 250;
        r.function = 93;
        r.data = {param, v[0], v[1], v[2], v[3], v[4]};
        l.answer(r);
    };
    const auto state = [&l] {
        Request r;
        r.address = 250;
        r.function = 92;
        r.data = {1};
        const auto answer = l.answer(r);
        return (*answer)[3] & 0x60; // bit 5 prepared, bit 6 active
    };
    write(4, {0, 0, 0x07, 0xD0, 0}); // start at 2000
    write(0, {5, 0, 0, 0, 0});
    EXPECT_EQ(state(), 0x20);
    EXPECT_TRUE(l.waitingForStart());
    l.setLoggerTime(2000);
    EXPECT_EQ(state(), 0x40);
    write(4, {0, 0, 0x03, 0xE8, 0}); // a start already past records at once
    write(0, {5, 0, 0, 0, 0});
    EXPECT_EQ(state(), 0x40);
    write(0, {3, 0, 0, 0, 0}); // the manual start armed
    EXPECT_EQ(state(), 0x20);
}
