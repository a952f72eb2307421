#include "ThreadSynch.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

TThreadSynch& TThreadSynch::getInstance()
{
    static TThreadSynch instance;
    return instance;
}

TThreadSynch::TThreadSynch() : m_receiver(std::make_unique<QObject>())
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
    {
        std::unique_lock lock(m_mutex);
        m_free.wait(lock, [this] { return !m_taken; });
        m_taken = true;
        m_target = std::move(method);
    }
    QMetaObject::invokeMethod(
        m_receiver.get(), [this] { handOver(); }, Qt::BlockingQueuedConnection);
}

void TThreadSynch::handOver()
{
    std::function<void()> method;
    {
        std::lock_guard lock(m_mutex);
        method = std::move(m_target);
        m_target = nullptr;
        m_taken = false;
    }
    m_free.notify_one();
    try {
        if (method)
            method();
    } catch (...) {
        // a worker's method must not tear down the event loop
    }
}

void TThreadSynch::servePending()
{
    if (inMainThread() && QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(m_receiver.get(), QEvent::MetaCall);
}
