// A worker's synchronous call into the main thread, and the ways it ends
// without running (these suites run again under ThreadSanitizer).

#include "platform/main_thread_call.h"
#include "test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A receiver that drops every queued call unrun, as Qt does for a receiver that goes.
class Dropping : public QObject {
public:
    bool event(QEvent* e) override { return e->type() == QEvent::MetaCall || QObject::event(e); }
};

// Serves the main thread until `done` holds (or the tests' patience runs out).
template <typename F> bool serveUntil(F done)
{
    QDeadlineTimer deadline(testenv::patienceMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct Outcome {
    std::atomic<bool> returned{false};
    std::atomic<bool> result{true};
    std::atomic<bool> ranInMain{false};
};

std::thread callFrom(QObject* context, Outcome& out)
{
    QThread* const main = QThread::currentThread();
    return std::thread([context, main, &out] {
        out.result = platform::callAndWait(context, [main, &out] { out.ranInMain = QThread::currentThread() == main; });
        out.returned = true;
    });
}

class MainThreadCallThreads : public ::testing::Test {
protected:
    void TearDown() override { platform::resetWaitingCalls(); }
};

TEST_F(MainThreadCallThreads, RunsInTheMainThreadAndSaysSo)
{
    QObject window;
    Outcome out;
    std::thread worker = callFrom(&window, out);
    ASSERT_TRUE(serveUntil([&] { return out.returned.load(); }));
    worker.join();
    EXPECT_TRUE(out.result);
    EXPECT_TRUE(out.ranInMain);
}

TEST_F(MainThreadCallThreads, AReceiverThatDropsTheCallAnswersAtOnce)
{
    Dropping window;
    Outcome out;
    std::thread worker = callFrom(&window, out);
    ASSERT_TRUE(serveUntil([&] { return out.returned.load(); }));
    worker.join();
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.ranInMain);
}

TEST_F(MainThreadCallThreads, NoReceiverAnswersAtOnce)
{
    Outcome out;
    std::thread worker = callFrom(nullptr, out);
    worker.join();
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.ranInMain);
}

TEST_F(MainThreadCallThreads, ClosingReleasesAWaitingCallWithoutServingIt)
{
    // The main thread serves nothing: only closing can end the wait.
    QObject window;
    Outcome out;
    std::thread worker = callFrom(&window, out);
    platform::endWaitingCalls();
    worker.join();
    EXPECT_FALSE(out.result);
    // The call still queued does not run once served.
    platform::resetWaitingCalls();
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_FALSE(out.ranInMain);
}

} // namespace
