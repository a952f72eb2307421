// The log and the main-thread hand-over under concurrent callers (these
// suites run again under ThreadSanitizer).

#include "core/ThreadSynch.h"
#include "log_test_support.h"

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace logtest;

class LogThreads : public LogFixture {};

TEST_F(LogThreads, EveryEventOfEightThreadsArrivesInOrder)
{
    constexpr int kThreads = 8;
    constexpr int kEvents = 10000;
    auto& log = TLogFile::getInstance();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kEvents; ++i)
                log.addEvent(catNone, lNormal, QStringLiteral("%1 %2").arg(t).arg(i));
        });
    for (auto& th : threads)
        th.join();
    TLogFile::destroyInstance();

    const QStringList lines = fileLines(logPath());
    ASSERT_EQ(lines.size(), kThreads * kEvents);
    std::vector<int> next(kThreads, 0);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        const QStringList parts = fields[3].split(QLatin1Char(' '));
        const int t = parts[0].toInt();
        ASSERT_EQ(parts[1].toInt(), next[t]++) << line.toStdString();
    }
}

TEST_F(LogThreads, WindowStepsRunInTheMainThreadWhileEventsArrive)
{
    RecordingView view;
    auto& log = TLogFile::getInstance();
    log.setView(&view);
    log.set_data_geladen(true);
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i)
            log.addEvent(catNone, lNormal, QStringLiteral("w"));
        finished = true;
    });
    // The writer hands its updates to the main thread, which serves them here.
    ASSERT_TRUE(waitFor([&] { return finished.load() && !view.calls.isEmpty(); }));
    worker.join();
    // The log ends while the writer may still wait for the main thread.
    TLogFile::destroyInstance();
    EXPECT_EQ(view.calls.count(QStringLiteral("updateGui")), view.calls.size());
    EXPECT_EQ(fileLines(logPath()).size(), 500);
}

TEST(SynchThreads, RunsOneCallAtATimeInTheMainThread)
{
    auto& synch = TThreadSynch::getInstance();
    QThread* const main = QThread::currentThread();
    int ran = 0; // touched only in the main thread
    bool offMain = false;
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                synch.SafeSync([&] {
                    offMain = offMain || QThread::currentThread() != main;
                    ++ran;
                });
            ++done;
        });
    ASSERT_TRUE(waitFor([&] { return done.load() == 4; }));
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(ran, 200);
    EXPECT_FALSE(offMain);

    synch.SafeSync([&] { ++ran; }); // from the main thread: at once
    EXPECT_EQ(ran, 201);
}

} // namespace
