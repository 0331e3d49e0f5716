// A queue of jobs that a number of worker threads take in turn, as grade
// builds and checks a class: a job may add more, and a queue held open waits
// for jobs that another queue's jobs will add. Stopped, it drops the jobs
// left; those running end as they will.
//
// add(), hold(), release() and stop() may be called from any thread, a job
// of its own too; run() from one thread at a time. Nothing here throws but
// std::bad_alloc and std::system_error (a thread that cannot be started); a
// job must not throw.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace course {

class Pool {
public:
    using Job = std::function<void()>;

    // Adds a job; none once stopped.
    void add(Job job);
    // While held (as often as released), the workers wait for more jobs
    // when there are none left.
    void hold();
    void release();
    // Runs every job, and those added meanwhile, on `workers` threads at
    // once; returns when none is left and none can come, or once stopped.
    void run(unsigned workers);
    // Drops the jobs left, and any added later.
    void stop();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    unsigned busy_ = 0, holds_ = 0;
    bool stopped_ = false;
};

}  // namespace course
