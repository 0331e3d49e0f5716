// The job queue that grade's worker threads share: jobs taken in turn,
// a queue held open for jobs still to come, stopped at will.
#include "course/support/pool.h"

#include <thread>
#include <vector>

namespace course {

// Once stopped, new jobs are dropped; one waiting worker is woken for each job added.
void Pool::add(Job job)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_)
        return;
    jobs_.push_back(std::move(job));
    ready_.notify_one();
}

// While any hold is open, idle workers wait for jobs rather than end, even with the queue empty;
// each hold needs its own release().
void Pool::hold()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++holds_;
}

void Pool::release()
{
    std::lock_guard<std::mutex> lock(mutex_);
    --holds_;
    // Wakes all workers, so they check again whether anything can still come and end when nothing
    // can.
    ready_.notify_all();
}

// Blocks until every worker has ended, that is, until the queue is empty with no job running and
// no hold open.
void Pool::run(unsigned workers)
{
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        threads.emplace_back([this] { work(); });
    for (std::thread& t : threads)
        t.join();
}

void Pool::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.clear();
    stopped_ = true;
    ready_.notify_all();
}

void Pool::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A running job may add more jobs, so workers keep waiting while any job is busy; they end
        // only when no job is queued, none runs and no hold is open.
        ready_.wait(lock, [this] { return !jobs_.empty() || (busy_ == 0 && holds_ == 0); });
        if (jobs_.empty())
            break;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        // The lock is released while the job runs, so other workers and add() can go on.
        lock.unlock();
        job();
        lock.lock();
        --busy_;
        // Drops any job that came in while this one ran after stop().
        if (stopped_)
            jobs_.clear();
        ready_.notify_all();
    }
    // Wakes the other workers, so they also see that the queue is done and end.
    ready_.notify_all();
}

}  // namespace course
