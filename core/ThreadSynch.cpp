#include "ThreadSynch.h"

#include "platform/thread_handoff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <algorithm>

namespace {

const QEvent::Type kHandOverEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

// One posted hand-over. Its end, run or dropped with the event loop, releases
// the waiting worker (the event is made under the hand-over lock, so the
// thread checker sees the worker's writes before the main thread's).
class HandOverEvent : public QEvent {
public:
    HandOverEvent(TThreadSynch& synch, std::uint64_t ticket) : QEvent(kHandOverEvent), m_synch(synch), m_ticket(ticket)
    {
    }
    ~HandOverEvent() override { m_synch.finish(m_ticket); }
    void run() { m_synch.handOver(m_ticket); }

private:
    TThreadSynch& m_synch;
    const std::uint64_t m_ticket;
};

class SynchReceiver : public QObject {
public:
    explicit SynchReceiver(std::mutex& handOverLock) : m_handOverLock(handOverLock) {}
    bool event(QEvent* e) override
    {
        // The worker made the event under the hand-over lock: take it once
        // before reading the event.
        {
            std::lock_guard lock(m_handOverLock);
        }
        if (e->type() != kHandOverEvent)
            return QObject::event(e);
        static_cast<HandOverEvent*>(e)->run();
        return true;
    }

private:
    std::mutex& m_handOverLock;
};

TThreadSynch& TThreadSynch::getInstance()
{
    static TThreadSynch instance;
    return instance;
}

TThreadSynch::TThreadSynch() : m_receiver(std::make_unique<SynchReceiver>(m_mutex))
{
    if (auto* app = QCoreApplication::instance())
        m_receiver->moveToThread(app->thread());
}

TThreadSynch::~TThreadSynch() = default;

bool TThreadSynch::inMainThread()
{
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void TThreadSynch::SafeSync(std::function<void()> method)
{
    if (!method)
        return;
    if (inMainThread()) {
        method();
        return;
    }
    std::unique_lock lock(m_mutex);
    m_free.wait(lock, [this] { return !m_taken; });
    m_taken = true;
    m_target = std::move(method);
    const std::uint64_t ticket = ++m_posted;
    {
        // Qt's hand-over of the event is invisible to the thread sanitizer: an
        // application-wide event filter reading it must not count as a race.
        platform::QtHandoffScope handoff;
        QCoreApplication::postEvent(m_receiver.get(), new HandOverEvent(*this, ticket));
    }
    m_finished.wait(lock, [this, ticket] { return m_done >= ticket; });
}

void TThreadSynch::handOver(std::uint64_t ticket)
{
    std::function<void()> method;
    {
        std::lock_guard lock(m_mutex);
        if (m_taken && m_posted == ticket) {
            method = std::move(m_target);
            m_target = nullptr;
            m_taken = false;
        }
    }
    m_free.notify_one();
    try {
        if (method)
            method();
    } catch (...) {
        // a worker's method must not tear down the event loop
    }
}

void TThreadSynch::finish(std::uint64_t ticket)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_taken && m_posted == ticket) {
            m_target = nullptr;
            m_taken = false;
        }
        m_done = std::max(m_done, ticket);
    }
    m_free.notify_one();
    m_finished.notify_all();
}

void TThreadSynch::servePending()
{
    if (inMainThread() && QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(m_receiver.get(), kHandOverEvent);
}
