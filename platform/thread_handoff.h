#pragma once
// Qt hands an event from one thread to another under locks that
// ThreadSanitizer cannot see. While a thread builds and posts such an event
// (or waits for a call it queued), its own memory accesses are hidden from
// the sanitizer, so the receiving thread's use of the event is not taken for
// a race. Without the sanitizer the scope does nothing.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace platform {

class QtHandoffScope {
public:
#if defined(__SANITIZE_THREAD__)
    QtHandoffScope()
    {
        __tsan_ignore_thread_begin();
    }
    ~QtHandoffScope()
    {
        __tsan_ignore_thread_end();
    }
#else
    QtHandoffScope() {}
    ~QtHandoffScope() {}
#endif
    QtHandoffScope(const QtHandoffScope&) = delete;
    QtHandoffScope& operator=(const QtHandoffScope&) = delete;
};

} // namespace platform
