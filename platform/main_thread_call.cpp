#include "main_thread_call.h"
#include "thread_handoff.h"

#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct PendingCall {
    std::function<void()> f;
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};

} // namespace

void callAndWait(QObject* context, std::function<void()> f)
{
    if (!context || QThread::currentThread() == context->thread()) {
        f();
        return;
    }
    std::shared_ptr<PendingCall> call;
    {
        // Everything the other thread reads is made here, handed over by Qt.
        QtHandoffScope handoff;
        call = std::make_shared<PendingCall>();
        call->f = std::move(f);
        QMetaObject::invokeMethod(
            context,
            [call] {
                call->f();
                std::lock_guard<std::mutex> lock(call->mutex);
                call->done = true;
                call->cv.notify_all();
            },
            Qt::QueuedConnection);
    }
    std::unique_lock<std::mutex> lock(call->mutex);
    call->cv.wait(lock, [&] { return call->done; });
}

} // namespace platform
