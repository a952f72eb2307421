/*
 * Carries messages between threads as posted Qt events and collects them in a recorder. Building
 * the event marks the hand-over and reading its message takes it up, so receivers go through
 * message(). Once posted, the event belongs to Qt, which deletes it after delivery.
 */
#include "messages.h"
#include "thread_handoff.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace platform {

QEvent::Type MessageEvent::type()
{
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

MessageEvent::MessageEvent(const Message& m) : QEvent(type()), m_message(m)
{
    handoffRelease(this);
}

const Message& MessageEvent::message() const
{
    handoffAcquire(this);
    return m_message;
}

void postMessage(QObject* receiver, unsigned msg, std::intptr_t wParam, std::intptr_t lParam)
{
    if (!receiver)
        return;
    QtHandoffScope handoff;
    QCoreApplication::postEvent(receiver, new MessageEvent(Message{msg, wParam, lParam}));
}

QVector<Message> MessageRecorder::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

void MessageRecorder::clear()
{
    QMutexLocker lock(&m_mutex);
    m_messages.clear();
}

bool MessageRecorder::waitFor(const std::function<bool(const QVector<Message>&)>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Delivers this recorder's messages without an event loop, so the wait must run in the
        // recorder's own thread.
        QCoreApplication::sendPostedEvents(this, MessageEvent::type());
        // The predicate gets a copy, so it runs without the lock; tested before the deadline, it
        // is asked once even with a timeout of 0.
        if (pred(messages()))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
}

bool MessageRecorder::event(QEvent* e)
{
    if (e->type() == MessageEvent::type()) {
        QMutexLocker lock(&m_mutex);
        m_messages.push_back(static_cast<MessageEvent*>(e)->message());
        return true;
    }
    return QObject::event(e);
}

} // namespace platform
