#include "main_thread_call.h"
#include "thread_handoff.h"

#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace platform {

namespace {

struct PendingCall {
    std::function<void()> f;
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool ran = false;
    bool running = false; // f has begun: only its end releases the worker, whose data it uses

    void finish(bool hasRun)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (done)
            return;
        done = true;
        ran = hasRun;
        cv.notify_all();
    }
};

// Ends the wait when the queued call is destroyed: after it ran, or unrun
// when Qt drops it because its receiver went away.
struct Completion {
    std::shared_ptr<PendingCall> call;
    bool ran = false;
    ~Completion() { call->finish(ran); }
};

// The calls that wait now, so that closing can release them.
struct Waiting {
    std::mutex mutex;
    bool closing = false;
    std::set<PendingCall*> calls;
};

Waiting& waiting()
{
    static Waiting w;
    return w;
}

} // namespace

bool callAndWait(QObject* context, std::function<void()> f)
{
    if (!context)
        return false;
    if (QThread::currentThread() == context->thread()) {
        f();
        return true;
    }
    // The call record is made in plain sight and published through its own
    // lock, which the main thread takes before it reads anything of it.
    auto call = std::make_shared<PendingCall>();
    {
        std::lock_guard<std::mutex> lock(call->mutex);
        call->f = std::move(f);
    }
    {
        std::lock_guard<std::mutex> lock(waiting().mutex);
        if (waiting().closing)
            return false;
        waiting().calls.insert(call.get());
    }
    {
        // Only the queued event itself crosses inside Qt's own hand-over.
        QtHandoffScope handoff;
        auto completion = std::make_shared<Completion>();
        completion->call = call;
        QMetaObject::invokeMethod(
            context,
            [completion] {
                {
                    std::lock_guard<std::mutex> lock(waiting().mutex);
                    if (waiting().closing)
                        return;
                    std::lock_guard<std::mutex> callLock(completion->call->mutex);
                    if (completion->call->done)
                        return; // released unrun: the worker no longer waits for it
                    completion->call->running = true;
                }
                try {
                    completion->call->f();
                    completion->ran = true;
                } catch (...) {
                    // the worker hears that it did not run; the event loop goes on
                }
            },
            Qt::QueuedConnection);
    }
    bool ran;
    {
        std::unique_lock<std::mutex> lock(call->mutex);
        call->cv.wait(lock, [&] { return call->done; });
        ran = call->ran;
    }
    std::lock_guard<std::mutex> lock(waiting().mutex);
    waiting().calls.erase(call.get());
    return ran;
}

void endWaitingCalls()
{
    std::lock_guard<std::mutex> lock(waiting().mutex);
    waiting().closing = true;
    for (PendingCall* call : waiting().calls) {
        {
            std::lock_guard<std::mutex> callLock(call->mutex);
            if (call->running)
                continue;
        }
        call->finish(false);
    }
}

void resetWaitingCalls()
{
    std::lock_guard<std::mutex> lock(waiting().mutex);
    waiting().closing = false;
}

} // namespace platform
