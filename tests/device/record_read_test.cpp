// The record read against the simulated logger: the pages it requests in a
// wrapped ring, what it keeps, ten failed tries on a page, and "Set a Mark"
// answered from the main thread with the exact writes it causes.

#include "device/content_read.h"
#include "device/page.h"
#include "device/record_read.h"
#include "exchange_line.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using platform::Message;
using quarlo_sim::Bytes;

class AnsweringQuestion : public T_Set_Mark_Question {
public:
    explicit AnsweringQuestion(int answer) : answer_(answer) {}
    int ask_set_a_mark() override
    {
        ++asked;
        inMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        return answer_;
    }
    std::atomic<int> asked{0};
    std::atomic<bool> inMainThread{false};

private:
    int answer_;
};

// Reads the table of contents, ticks the entries `selected` (by place, 0 = newest)
// and runs the record read; the simulator's request log then holds its requests only.
void readRecords(ExchangeLine& line, std::vector<int> selected, T_Set_Mark_Question* question,
                 std::function<void(TRecord_Read_Thread&)> prepare = {})
{
    {
        TContent_Read_Thread toc(&line.recorder, *line.handler);
        line.attach(toc);
        line.runToEnd(toc);
    }
    ASSERT_EQ(line.messages().back(), (Message{0x407, 3, 5}));
    for (int i : selected)
        line.handler->device().a_index.at(std::size_t(i)).Selected = true;
    line.sim.clearRequests();
    line.recorder.clear();
    TRecord_Read_Thread thread(&line.recorder, *line.handler, question);
    line.attach(thread);
    if (prepare)
        prepare(thread);
    line.runToEnd(thread);
}

std::vector<int> pagesRead(ExchangeLine& line)
{
    std::vector<int> out;
    for (const Bytes& d : line.requestData(68))
        if (d[2] == 1)
            out.push_back(d[0] << 8 | d[1]);
    return out;
}

std::vector<int> span(int from, int to)
{
    std::vector<int> v;
    for (int p = from; p <= to; ++p)
        v.push_back(p);
    return v;
}

Bytes be32(std::uint32_t v)
{
    Bytes b;
    quarlo_sim::putU32(b, v);
    return b;
}

} // namespace

TEST(RecordReadThreads, AWrappedRecordingIsReadUpToTheRingsEndAndThenFromItsStart)
{
    ExchangeLine line;
    line.write(pages(base, 6));         // 2..7, start overwritten: 5..7 remain
    line.write(pages(base + 10000, 8)); // 8..15
    line.write(pages(base + 20000, 7)); // 16..19, 2..4
    AnsweringQuestion question(1);
    readRecords(line, {0, 1, 2}, &question);

    std::vector<int> expected = span(16, 19);
    for (const auto& part : {span(2, 4), span(8, 15), span(5, 7)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(pagesRead(line), expected);

    // The logger identified is the record's: the window hears it, with the 80 % its table of contents read.
    QVector<Message> messages{{0x407, device_status::readingRecords, 80},
                              {0x406, 0, 8 + 7 + 2}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        messages.push_back({0x406, 1, 1});
    messages.push_back({0x405, 0, 0});
    EXPECT_EQ(line.messages(), messages);
    EXPECT_EQ(question.asked, 0); // the logger is not recording

    const T_WEZ_Memory& memory = line.handler->memory();
    const T_Device& dev = line.handler->device();
    ASSERT_EQ(memory.size(), 3);
    const QString newest = record_key(dev.SN(), 1, YDateTime::GsmTimeToDateTime(base + 20000));
    EXPECT_EQ(memory.index().front(), newest);
    const T_WEZ_Record* record = memory.get_Record(newest);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->page_number_index(), (QStringList{"16", "17", "18", "19", "2", "3", "4"}));
    EXPECT_NEAR(record->rec_size, 8 * 100.0 / 19, 1e-9);
    EXPECT_EQ(record->Device_info.SN, dev.SN());
    const auto simPage = line.logger([](quarlo_sim::SimLogger& l) { return l.state().pages[3]; });
    EXPECT_TRUE(std::equal(simPage.begin(), simPage.end(), record->get_page(3)->content.begin()));
}

TEST(RecordReadThreads, TenFailedTriesOnAPageEndWithACommunicationError)
{
    ExchangeLine line;
    line.write(pages(base, 4));                      // 2..5
    line.write(pages(base + 10000, 4));              // 6..9
    line.write({base + 20000, 1, threeChannels, 3}); // 10 alone
    line.sim.setFault(68, {quarlo_sim::FaultKind::BadCrcHigh, 0, 0, 0, 0,
                           [](const quarlo_sim::Request& r) { return r.data[2] == 1 && r.data[1] == 4; }});
    readRecords(line, {0, 1, 2}, nullptr);

    EXPECT_EQ(pagesRead(line), (std::vector<int>{10, 6, 7, 8, 9, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(line.messages().back(), (Message{0x407, 6, 0}));
    EXPECT_EQ(line.terminalCount(), 1);
    // The recordings read before the failure stay; the broken one is not kept.
    const T_WEZ_Memory& memory = line.handler->memory();
    ASSERT_EQ(memory.size(), 2);
    const T_WEZ_Record* onePage = memory.get_Record(memory.index().front());
    EXPECT_EQ(onePage->page_number_index(), QStringList{"10"});
    EXPECT_EQ(onePage->rec_size, 0.0);
}

constexpr std::uint32_t R = base + 20000; // record start of the running recording

// A logger recording at a fixed 60 s since R; its clock stands at R + 130.
std::unique_ptr<ExchangeLine> recordingLogger()
{
    auto line = std::make_unique<ExchangeLine>();
    line->write(pages(base, 2));
    line->write({R, 60, threeChannels, 6});
    line->setRecording(true);
    line->logger([](quarlo_sim::SimLogger& l) {
        auto& p = l.state().parameters;
        const Bytes r = be32(R);
        p[4] = {r[0], r[1], r[2], r[3], 0};
        p[9] = {0, 0, 0, 60, 0};
        p[7] = {0, 1, 0, 0, 0}; // fixed interval
        p[6] = {0, 10, 0, 5, 3};
        l.setLoggerTime(R + 130);
        return 0;
    });
    return line;
}

// The computer's clock reads R + 250.
void fixClock(TRecord_Read_Thread& t)
{
    t.setClock([] { return YDateTime::GsmTimeToDateTime(R + 250); });
}

TEST(SetAMarkThreads, TheAnswerChoosesTheWritesThatCloseTheRunningRecording)
{
    const Bytes stop{0, 2, 0, 0, 0, 0}, start{0, 5, 0, 0, 0, 0};
    Bytes clockWrite{3}, startTime{4};
    for (std::uint8_t b : be32(R + 250))
        clockWrite.push_back(b);
    for (std::uint8_t b : be32(R + 300)) // three intervals (R + 180) would not lie after the computer's clock
        startTime.push_back(b);
    clockWrite.push_back(0);
    startTime.push_back(0);
    struct Case {
        int answer;
        std::vector<Bytes> writes;
    };
    const Case cases[] = {
        {0, {}},
        {1, {stop, start}},
        {2, {stop, clockWrite, Bytes{6, 0, 10, 0, 5, 3}, startTime, start}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto lineOwner = recordingLogger();
        ExchangeLine& line = *lineOwner;
        AnsweringQuestion question(c.answer);
        readRecords(line, {0}, &question, fixClock);
        EXPECT_EQ(question.asked, 1);
        EXPECT_TRUE(question.inMainThread);
        EXPECT_EQ(line.requestData(93), c.writes);
        const auto m = line.messages();
        ASSERT_GE(m.size(), 2);
        EXPECT_EQ(m.back(), (Message{0x405, 0, 0}));
        const bool marked = c.answer != 0;
        EXPECT_EQ(m.contains(Message{0x407, 16, 0}), marked);
        if (marked) {
            EXPECT_EQ(m.indexOf(Message{0x407, 17, 0}), m.indexOf(Message{0x407, 16, 0}) + 1);
        }
        EXPECT_EQ(line.terminalCount(), 1);
    }
}

TEST(SetAMarkThreads, OnlyTheNewestRecordingOfARecordingLoggerAsks)
{
    auto lineOwner = recordingLogger();
    ExchangeLine& line = *lineOwner;
    AnsweringQuestion question(1);
    readRecords(line, {1}, &question, fixClock);
    EXPECT_EQ(question.asked, 0);
    EXPECT_TRUE(line.requestData(93).empty());
    EXPECT_EQ(line.messages().back(), (Message{0x405, 0, 0}));
}

TEST(SetAMarkThreads, ARefusedMarkLeavesTheLoggerRecording)
{
    struct Case {
        const char* name;
        std::function<void(quarlo_sim::SimLogger&)> change;
    };
    const Case cases[] = {
        {"interval 0", [](quarlo_sim::SimLogger& l) { l.state().parameters[9] = {}; }},
        {"device clock before the record start", [](quarlo_sim::SimLogger& l) { l.setLoggerTime(R - 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lineOwner = recordingLogger();
        ExchangeLine& line = *lineOwner;
        line.logger([&](quarlo_sim::SimLogger& l) {
            c.change(l);
            return 0;
        });
        AnsweringQuestion question(2);
        readRecords(line, {0}, &question, fixClock);
        EXPECT_TRUE(line.requestData(93).empty());
        EXPECT_EQ(line.messages().back(), (Message{0x407, 6, 0}));
        EXPECT_FALSE(line.messages().contains(Message{0x407, 16, 0}));
        EXPECT_EQ(line.terminalCount(), 1);
        EXPECT_EQ(line.logger([](quarlo_sim::SimLogger& l) { return l.state().parameters[1][1]; }), 0x40);
    }
}

// Unclear answers (CRC, short, another function) to every try of the mark's
// stop or start: the logger carried the command out, so the window is told
// what it does now, never left believing the record runs when it stopped.
TEST(SetAMarkThreads, UnclearAnswersToTheMarkLeaveTheWindowWithTheLoggersState)
{
    struct Case {
        const char* name;
        quarlo_sim::FaultKind kind;
        int command;       // whose answers are garbled: 2 stop, 5 start
        bool recordsAfter; // what the logger does afterwards
    };
    const Case cases[] = {
        {"stop, bad CRC", quarlo_sim::FaultKind::BadCrcHigh, 2, false},
        {"stop, short", quarlo_sim::FaultKind::ShortAnswer, 2, false},
        {"stop, another function", quarlo_sim::FaultKind::WrongFunction, 2, false},
        {"start, bad CRC", quarlo_sim::FaultKind::BadCrcLow, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lineOwner = recordingLogger();
        ExchangeLine& line = *lineOwner;
        const int command = c.command;
        line.sim.setFault(93, {c.kind, 0, 0, 0, 0, [command](const quarlo_sim::Request& r) {
                                   return r.data.size() >= 2 && r.data[0] == 0 && r.data[1] == command;
                               }});
        AnsweringQuestion question(1);
        readRecords(line, {0}, &question, fixClock);
        const auto m = line.messages();
        EXPECT_EQ(m.back(), (Message{0x407, 6, 0}));
        const bool records = line.logger([](quarlo_sim::SimLogger& l) { return l.state().parameters[1][1]; }) != 0;
        ASSERT_EQ(records, c.recordsAfter);
        // The last word on the mark says what the logger does.
        const int stopped = int(m.lastIndexOf(Message{0x407, 16, 0}));
        const int started = int(m.lastIndexOf(Message{0x407, 17, 0}));
        EXPECT_EQ(started > stopped, c.recordsAfter) << "stopped at " << stopped << ", started at " << started;
        EXPECT_EQ(line.terminalCount(), 1);
    }
}
