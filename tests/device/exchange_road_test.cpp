// The headless road from a logger to stored files: the data handler starts
// the table-of-contents and record reads on its own threads, turns the pages
// into recordings and stores each one with its backup copy and catalogue row.

#include "core/IniHandler.h"
#include "data/catalogue_fixture.h"
#include "data/file_handler.h"
#include "device/Data_Handler.h"
#include "exchange_line.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using platform::Message;
using quarlo_sim::Recording;

class AlwaysNoMark : public T_Set_Mark_Question {
public:
    int ask_set_a_mark() override { return ++asked, set_mark::noMark; }
    std::atomic<int> asked{0};
};

class ExchangeRoadThreads : public cattest::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        T_File_Handler::resetInstance();
        line = std::make_unique<ExchangeLine>();
        handler = std::make_unique<T_Data_Handler>(&line->recorder, *line->handler, list, wlc);
        handler->set_thread_setup([this](T_Exchange_Thread& t) { line->attach(t); });
        handler->set_mark_question(&question);
    }
    void TearDown() override
    {
        handler.reset();
        line.reset();
        T_File_Handler::resetInstance();
        CatalogueTest::TearDown();
    }

    // Runs one exchange to its end; its last message.
    Message exchange(int command)
    {
        line->recorder.clear();
        EXPECT_TRUE(handler->Start_Data_Exchange(command));
        handler->WaitForExchange();
        QCoreApplication::sendPostedEvents();
        const auto m = line->messages();
        EXPECT_EQ(line->terminalCount(), 1);
        return m.empty() ? Message{} : m.back();
    }

    std::unique_ptr<ExchangeLine> line;
    AlwaysNoMark question;
    T_Mesured_Data_List list;
    T_WL_Calculation_list wlc;
    std::unique_ptr<T_Data_Handler> handler;
    std::atomic<bool> release{false};
};

TEST_F(ExchangeRoadThreads, ThreeRecordingsGoFromTheLoggerToFilesAndCatalogue)
{
    // Partly filled last pages, a long time step and two channel sets.
    const Recording recordings[] = {{base, 10, 0x000E, 7}, {base + 10000, 60, 0x0006, 9}, {base + 20000, 1, 0x000E, 5}};
    for (const Recording& r : recordings)
        line->write(r);

    EXPECT_EQ(exchange(data_handler::cmdTableOfContents), (Message{platform::WM_DEVICE_STATUS, 3, 5}));
    auto& entries = line->handler->device().a_index;
    ASSERT_EQ(entries.size(), 3u);
    for (T_Rec& e : entries)
        e.Selected = true;
    EXPECT_EQ(exchange(data_handler::cmdReadRecords), (Message{platform::WM_RECORDS_READ, 0, 0}));
    EXPECT_EQ(question.asked, 0) << "a stopped logger is not asked for a mark";

    handler->reorganize();
    ASSERT_EQ(list.count(), 3);

    const QString exportDir = testenv::freshDir("export");
    TIniHandler::getInstance().ExportDir(exportDir);
    ASSERT_TRUE(QDir().mkpath(exportDir + "/back"));
    QStringList names;
    for (int i = 0; i < list.count(); ++i) {
        T_MesuredData& rec = *list.at(i);
        const QString name = handler->get_filename(true, rec.record_number);
        names << name;
        const QString folder = TIniHandler::getInstance().ExportDir();
        EXPECT_TRUE(T_File_Handler::get_instance()
                        .store_new_recording(rec, folder + "/back/" + name, folder + "/" + name)
                        .isEmpty());
    }
    EXPECT_EQ(names.removeDuplicates(), 0);
    // Asked in process: a thread suite starts no child process.
    auto rows = db().run_query("select count(*) from devices");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->int_field(0), 3);

    // Newest first in the table of contents and so in the list.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Recording& r = recordings[2 - i];
        EXPECT_TRUE(QFileInfo::exists(exportDir + "/back/" + names[i]));
        const auto read = T_File_Handler::get_instance().read_file(exportDir + "/" + names[i]);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->device_info.ActiveChannels, r.channels);
        const T_TimeList& marks = read->time_list();
        ASSERT_EQ(marks.count(), r.moments);
        const TDateTime start = YDateTime::GsmTimeToDateTime(r.start);
        for (int k = 0; k < r.moments; ++k) {
            EXPECT_NEAR(marks.at(k).time(), start + k * double(r.interval) / 86400.0, 1e-7) << k;
            for (int ch = 0; ch < 15; ++ch) {
                const T_Measurement* m = marks.at(k).get_value_by_ch(ch);
                ASSERT_EQ(m != nullptr, (r.channels >> ch & 1) != 0) << k << " " << ch;
                if (!m)
                    continue;
                const double sample = quarlo_sim::sampleValue(ch, k);
                EXPECT_NEAR(m->meas_value, sample, 1e-6 * std::max(1.0, std::fabs(sample))) << k << " " << ch;
            }
        }
    }
}

TEST_F(ExchangeRoadThreads, NoSecondExchangeStartsWhileOneRuns)
{
    // The logger holds its first answer until the test has tried a second start.
    // The flag lives in the fixture: the simulator thread may still look at it
    // until the line is torn down.
    line->logger([&](quarlo_sim::SimLogger& l) {
        l.setRequestHook([&](quarlo_sim::SimLogger&, std::size_t n) {
            for (int i = 0; n == 1 && !release && i < 5000; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        return 0;
    });
    ASSERT_TRUE(handler->Start_Data_Exchange(data_handler::cmdTableOfContents));
    EXPECT_TRUE(handler->exchange_running());
    EXPECT_FALSE(handler->Start_Data_Exchange(data_handler::cmdReadRecords));
    release = true;
    handler->WaitForExchange();
    EXPECT_FALSE(handler->exchange_running());
    EXPECT_FALSE(handler->Start_Data_Exchange(2)) << "there is no command 2";
    EXPECT_TRUE(handler->Start_Data_Exchange(data_handler::cmdTableOfContents));
    handler->WaitForExchange();
}

// A window that answers each end of an exchange at once with the next
// table-of-contents read, and notes what it found at that moment.
class RestartingWindow : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != platform::MessageEvent::type())
            return QObject::event(e);
        if (!isTerminal(static_cast<platform::MessageEvent*>(e)->message()))
            return true;
        ++ends;
        portsOpen += device->_port_open() ? 1 : 0;
        stillRunning += handler->exchange_running() ? 1 : 0;
        if (ends < reads)
            started += handler->Start_Data_Exchange(data_handler::cmdTableOfContents) ? 1 : 0;
        return true;
    }
    int reads = 0;
    T_Device_Handler* device = nullptr;
    T_Data_Handler* handler = nullptr;
    int ends = 0, portsOpen = 0, stillRunning = 0, started = 0;
};

TEST_F(ExchangeRoadThreads, EachEndOfATableOfContentsReadLetsTheNextOneStartAtOnce)
{
    line->write({base, 10, 0x000E, 3});
    RestartingWindow window;
    T_Data_Handler reader(&window, *line->handler, list, wlc);
    reader.set_thread_setup([this](T_Exchange_Thread& t) { line->attach(t); });
    window.reads = 50;
    window.device = line->handler.get();
    window.handler = &reader;
    ASSERT_TRUE(reader.Start_Data_Exchange(data_handler::cmdTableOfContents));
    window.started = 1;
    // Served until every read has ended, or one end brought no next start.
    QDeadlineTimer deadline(testenv::patienceMs);
    while (window.ends < window.reads && window.ends < window.started && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    reader.WaitForExchange();
    EXPECT_EQ(window.ends, window.reads);
    EXPECT_EQ(window.started, window.reads) << "every read started at once after the previous end";
    EXPECT_EQ(window.portsOpen, 0) << "the port is closed when the end arrives";
    EXPECT_EQ(window.stillRunning, 0) << "the exchange is over when the end arrives";
}

} // namespace
