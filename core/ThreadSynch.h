#pragma once
// Runs a method of a worker in the main thread, one call at a time: the
// worker waits until the main thread has run it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

class TThreadSynch {
public:
    static TThreadSynch& getInstance();

    // Runs `method` in the main thread and returns when it has run (or when
    // the main thread dropped it unrun at its end). Called in the main thread
    // (or without an application), it runs at once.
    void SafeSync(std::function<void()> method);

    // Main thread only: runs a hand-over that a worker is waiting for, so the
    // main thread may wait for that worker without a deadlock.
    void servePending();

    static bool inMainThread();

    TThreadSynch(const TThreadSynch&) = delete;
    TThreadSynch& operator=(const TThreadSynch&) = delete;

private:
    friend class HandOverEvent;
    TThreadSynch();
    ~TThreadSynch();
    void handOver(std::uint64_t ticket);
    void finish(std::uint64_t ticket);

    // The hand-over slot: taken by the worker, freed by the main thread just
    // before the method runs, so the next worker may store its method.
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::condition_variable m_finished;
    bool m_taken = false;
    std::function<void()> m_target;
    std::uint64_t m_posted = 0;          // ticket of the latest hand-over
    std::uint64_t m_done = 0;            // every hand-over up to this ticket has ended
    std::unique_ptr<QObject> m_receiver; // lives in the main thread
};
