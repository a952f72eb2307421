// The table-of-contents read against the simulated logger: the recordings it
// finds in linear, wrapped and changing memories, its messages, and the one
// terminal message of every failure.

#include "device/content_read.h"
#include "exchange_line.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace {

using platform::Message;
using quarlo_sim::Recording;

// A recording reduced to what the tests compare. A negative time is a marker that resolved()
// replaces, used where the first pages of a recording are gone and its original start time no
// longer applies.
struct Entry {
    int start, stop;
    std::int64_t time; // logger time; -1: the time in the start page's header
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison shows readable
// entries.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "(" << e.start << ", " << e.stop << ", " << e.time << ")";
}

// Keeps the order of the device's index, so comparing the lists also checks that the newest
// recording comes first.
std::vector<Entry> tableOfContents(ExchangeLine& line)
{
    std::vector<Entry> out;
    for (const T_Rec& r : line.handler->device().a_index)
        out.push_back({r.StartPage, r.StopPage, YDateTime::DateTimeToGsmTime(r.StartTime)});
    return out;
}

// Works on a copy, so the case table keeps its -1 markers. The time comes from the header of the
// entry's start page in this line's own memory.
std::vector<Entry> resolved(ExchangeLine& line, std::vector<Entry> expected)
{
    for (Entry& e : expected)
        if (e.time < 0)
            e.time = line.pageTime(e.start);
    return expected;
}

// The thread ends with this function, so callers judge a run by what the line has kept.
// Recordings, faults and open errors have to be set up before the call.
void runContentRead(ExchangeLine& line)
{
    TContent_Read_Thread thread(&line.recorder, *line.handler);
    line.attach(thread);
    line.runToEnd(thread);
}

} // namespace

// The expected index is (page - active - 1) modulo the ring's size. Ring 2..19 with active page 4
// has 18 pages: page 5 gives 0, and page 2 gives -3 + 18 = 15.
TEST(ContentReadThreads, RingIndexesCountFromThePageAfterTheActiveOne)
{
    struct Case {
        T_Page_Ring ring;
        int page, index;
    };
    const Case cases[] = {
        {{0, 1000, 1000}, 1000, 1000}, // active = last page: index(L) = L
        {{0, 1000, 1000}, 0, 0},       {{0, 1000, 500}, 501, 0}, {{0, 1000, 500}, 500, 1000}, {{2, 19, 4}, 5, 0},
        {{2, 19, 4}, 19, 14},          {{2, 19, 4}, 2, 15},      {{2, 19, 19}, 2, 0},         {{2, 19, 19}, 19, 17},
    };
    // Checking both directions shows that page() undoes index(), also across the wrap.
    for (const Case& c : cases) {
        EXPECT_EQ(c.ring.index(c.page), c.index) << c.page;
        EXPECT_EQ(c.ring.page(c.index), c.page) << c.index;
    }
}

// The data ring is pages 2..19, 18 pages. In "wrapped", 6 + 8 + 7 = 21 pages are written, so the
// last three land on 2..4 and cut the first recording down to 5..7. In the third case 36 pages go
// round exactly twice.
TEST(ContentReadThreads, FindsTheRecordingsOfLinearAndWrappedMemories)
{
    struct Case {
        const char* name;
        std::vector<Recording> recordings;
        std::vector<Entry> expected; // newest first
    };
    const Case cases[] = {
        // The second recording steps 60 s (long time-step entries); the newest fills one page.
        {"linear",
         {pages(base, 3) /* 2..4 */,
          {base + 10000, 60, threeChannels, 7} /* 5..7 */,
          {base + 20000, 1, threeChannels, 2} /* 8 */},
         {{8, 8, base + 20000}, {5, 7, base + 10000}, {2, 4, base}}},
        // The newest recording wrapped over the start of the oldest, which now begins after the active page.
        {"wrapped",
         {pages(base, 6) /* 2..7 */, pages(base + 10000, 8) /* 8..15 */, pages(base + 20000, 7) /* 16..4 */},
         {{16, 4, base + 20000}, {8, 15, base + 10000}, {5, 7, -1}}},
        // Active page = highest data page: the oldest part left starts at F, never on a text page.
        {"wrapped to the ring's end",
         {pages(base, 10) /* 2..11 */, pages(base + 10000, 10) /* 12..3 */, pages(base + 20000, 16) /* 4..19 */},
         {{4, 19, base + 20000}, {2, 3, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeLine line;
        for (const Recording& r : c.recordings)
            line.write(r);
        runContentRead(line);

        const auto expected = resolved(line, c.expected);
        EXPECT_EQ(tableOfContents(line), expected);
        const auto m = line.messages();
        // Ends the test here if messages are missing, since the indexing below would run past the
        // end.
        ASSERT_GE(m.size(), 3);
        EXPECT_EQ(m[0], (Message{0x406, 0, 10000}));
        EXPECT_EQ(m[1], (Message{0x407, 1, 0}));
        EXPECT_EQ(m.back(), (Message{0x407, 3, 5}));
        EXPECT_EQ(line.terminalCount(), 1);
        // The walk reads headers of data pages only.
        for (const quarlo_sim::Bytes& d : line.requestData(68)) {
            // The page number is sent high byte first: bytes 0 and 19 mean page 19.
            const int page = d[0] << 8 | d[1];
            // A zero third byte marks a header read, and only those must stay within 2..19. Other
            // reads may touch the pages above the ring, such as the identification page 20.
            EXPECT_TRUE(d[2] != 0 || (page >= 2 && page <= 19)) << page;
        }
        const T_Device& dev = line.handler->device();
        EXPECT_EQ(dev.Identity(), "ABC");
        EXPECT_EQ(dev.first_physical_Page, 2);
        EXPECT_EQ(dev.last_physical_Page, 21);
        EXPECT_EQ(dev.ID_page, 20);
    }
}

TEST(ContentReadThreads, PagesWrittenDuringTheReadDropOrShortenTheOldestRecording)
{
    struct Case {
        int pagesWritten;
        std::vector<Entry> expected;
    };
    // 2..7, 8..15, then the running one 16..6: one page of the oldest is left (7).
    const Case cases[] = {
        {1, {{16, 6, base + 20000}, {8, 15, base + 10000}}}, // page 7 overwritten: the oldest is gone
        {2, {{16, 6, base + 20000}, {9, 15, -1}}},           // page 8 too: the next one starts at 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pagesWritten);
        // A first pass finds the request after which the walk has read its last header.
        std::size_t walkEnd = 0;
        // Both passes build the same memory on a fresh line, so the request count found in the
        // first pass marks the same moment in the second.
        for (int pass = 0; pass < 2; ++pass) {
            ExchangeLine line;
            line.write(pages(base, 6));
            line.write(pages(base + 10000, 8));
            line.write(pages(base + 20000, 9));
            line.setRecording(true);
            if (pass == 1)
                line.logger([&](quarlo_sim::SimLogger& l) {
                    // The pages are written only once all headers are read, so the walk's result
                    // is already out of date and has to be corrected afterwards. The newest entry
                    // still stops at page 6, the active page the walk saw.
                    l.advanceActivePageAfter(walkEnd, c.pagesWritten);
                    return 0;
                });
            runContentRead(line);
            const auto requests = line.sim.requests();
            if (pass == 0) {
                // The last match wins. It is stored as a count, not an index: a last header at
                // index 9 gives 10.
                for (std::size_t i = 0; i < requests.size(); ++i)
                    if (requests[i].function == 68 && requests[i].data[2] == 0)
                        walkEnd = i + 1;
                // Undisturbed, the remaining page 7 still counts as a recording of its own.
                EXPECT_EQ(tableOfContents(line).size(), 3u);
                continue;
            }
            const auto expected = resolved(line, c.expected);
            EXPECT_EQ(tableOfContents(line), expected);
            EXPECT_EQ(line.messages().back(), (Message{0x407, 3, 5}));
        }
    }
}

TEST(ContentReadThreads, EveryFailureEndsWithExactlyOneTerminalMessage)
{
    using quarlo_sim::Fault;
    using quarlo_sim::FaultKind;
    // Function 0 means that no fault is set and nothing is written, which leaves the memory empty.
    struct Case {
        const char* name;
        std::uint8_t function;
        std::function<bool(const quarlo_sim::Request&)> only;
        int group;
        Message last;
        const char* logged;
    };
    auto headers = [](const quarlo_sim::Request& r) { return r.data[2] == 0; };
    auto loggingTable = [](const quarlo_sim::Request& r) { return r.data[0] == 12; };
    const Case cases[] = {
        {"identification garbled", 48, {}, 5, {0x407, 6, 0}, "TContent_Read_Thread.Init Device Error"},
        {"configuration record", 30, {}, 5, {0x407, 6, 0}, "TContent_Read_Thread.read_dev_config failure"},
        {"page headers", 68, headers, 5, {0x407, 6, 0}, "TContent_Read_Thread.create_TOC failure"},
        {"logging table", 92, loggingTable, 8, {0x407, 6, 0}, "TContent_Read_Thread.read_Logging Table failure"},
        {"empty memory", 0, {}, 5, {0x405, 1, 0}, "TContent_Read_Thread.create_TOC failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeLine line;
        line.logger([&](quarlo_sim::SimLogger& l) { return l.state().group = std::uint8_t(c.group); });
        // The fault is limited by the case's filter, so "page headers" can fail in the walk while
        // other requests of function 68 are not its target.
        if (c.function != 0) {
            line.write(pages(base, 2));
            line.sim.setFault(c.function, Fault{FaultKind::BadCrcHigh, 0, 0, 0, 0, c.only});
        }
        runContentRead(line);
        ASSERT_FALSE(line.messages().isEmpty());
        EXPECT_EQ(line.messages().back(), c.last);
        EXPECT_EQ(line.terminalCount(), 1);
        // Four cases end with the same message, so the log line tells which step failed. The two
        // create_TOC cases share the log line and differ in the message instead.
        EXPECT_TRUE(line.logLines().contains(QString::fromLatin1(c.logged)));
        EXPECT_FALSE(line.handler->_port_open());
    }
}

// The exact list matters: after the opening message comes only the status 10, without the {0x407,
// 1, 0} that a successful run sends second.
TEST(ContentReadThreads, APortThatCannotOpenEndsWithStatus10)
{
    ExchangeLine line;
    line.openError = EBUSY;
    runContentRead(line);
    EXPECT_EQ(line.messages(), (QVector<Message>{{0x406, 0, 10000}, {0x407, 10, 0}}));
}
