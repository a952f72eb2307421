#pragma once
// Qt hands an event from one thread to another under locks that
// ThreadSanitizer cannot see. While a thread builds and posts such an event
// (or waits for a call it queued), its own memory accesses are hidden from
// the sanitizer, so the receiving thread's use of the event is not taken for
// a race. Without the sanitizer the scope does nothing.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace platform {

// What a thread did before handing `token` over through Qt is visible to the
// thread that takes it: the edge Qt's own locking makes, told to the sanitizer.
inline void handoffRelease([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#endif
}
inline void handoffAcquire([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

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
