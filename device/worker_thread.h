#pragma once
// A device exchange running on a thread of its own, owned by its starter:
// the job lives until its thread has ended and been joined, so no worker
// outlives the object that started it.

#include <memory>
#include <thread>
#include <utility>

template <class Job> class T_Running_Thread {
public:
    template <class... Args>
    explicit T_Running_Thread(Args&&... args) : f_job(std::make_unique<Job>(std::forward<Args>(args)...))
    {
        f_thread = std::thread([job = f_job.get()] { job->Execute(); });
    }
    ~T_Running_Thread() { WaitFor(); }
    T_Running_Thread(const T_Running_Thread&) = delete;
    T_Running_Thread& operator=(const T_Running_Thread&) = delete;

    // Blocks until the job has ended.
    void WaitFor()
    {
        if (f_thread.joinable())
            f_thread.join();
    }
    Job& job() { return *f_job; }

private:
    std::unique_ptr<Job> f_job;
    std::thread f_thread;
};
