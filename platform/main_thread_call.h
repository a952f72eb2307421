#pragma once
// A synchronous call from a worker into the thread of a window: the call is
// queued to the window's thread and the worker waits until it has run. The
// wait is on a standard condition variable, which ThreadSanitizer follows
// (a blocking Qt connection waits on a semaphore it cannot see).

#include <QObject>

#include <functional>

namespace platform {

// Runs `f` in the thread of `context` and returns when it has run; called
// from that thread itself, runs `f` at once. `context` must outlive the call
// and its thread must be serving events.
void callAndWait(QObject* context, std::function<void()> f);

} // namespace platform
