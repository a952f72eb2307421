#pragma once
// A synchronous call from a worker into the thread of a window: the call is
// queued to the window's thread and the worker waits until it has run. The
// wait is on a standard condition variable, which ThreadSanitizer follows
// (a blocking Qt connection waits on a semaphore it cannot see).

#include <QObject>

#include <functional>

namespace platform {

// Runs `f` in the thread of `context` and returns true when it has run;
// called from that thread itself, runs `f` at once. Never waits forever:
// when `context` is gone (or goes before its turn), or the program is
// closing, `f` does not run and the call returns false at once.
bool callAndWait(QObject* context, std::function<void()> f);

// From now on no call waits: pending ones return false, new ones do not
// start. The programs call it when the application is about to quit.
void endWaitingCalls();
// Tests: calls wait again.
void resetWaitingCalls();

} // namespace platform
