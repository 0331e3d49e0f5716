// The workers of grade: jobs run side by side, so that a program that hangs
// holds up one worker and not the class; jobs add more; a held queue waits
// for jobs from elsewhere; a stopped one drops what is left.
#include "course/support/pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Jobs that each wait until all of them have started: they end only if the
// pool runs them all at once. (The time-out only ends a pool that does not,
// so that the case fails instead of hanging.)
TEST(Pool, RunsAsManyJobsAtOnceAsItHasWorkers)
{
    for (unsigned workers : {2u, 8u}) {
        SCOPED_TRACE(workers);
        course::Pool pool;
        std::mutex mutex;
        std::condition_variable all_started;
        unsigned started = 0;
        std::atomic<unsigned> met{0};
        for (unsigned i = 0; i < workers; ++i)
            pool.add([&] {
                std::unique_lock<std::mutex> lock(mutex);
                ++started;
                all_started.notify_all();
                if (all_started.wait_for(lock, 60s, [&] { return started == workers; }))
                    ++met;
            });
        pool.run(workers);
        EXPECT_EQ(met.load(), workers);
    }
}

TEST(Pool, RunsTheJobsThatJobsAdd)
{
    course::Pool pool;
    std::atomic<int> ran{0};
    for (int i = 0; i < 10; ++i)
        pool.add([&] {
            ++ran;
            pool.add([&] { ++ran; });
        });
    pool.run(3);
    EXPECT_EQ(ran.load(), 20);
}

// As grade's checks wait for the builds that add them.
TEST(Pool, HeldWaitsForJobsAddedFromElsewhere)
{
    course::Pool checks;
    std::atomic<int> ran{0};
    checks.hold();
    std::thread running([&] { checks.run(2); });
    course::Pool builds;
    for (int i = 0; i < 5; ++i)
        builds.add([&] { checks.add([&] { ++ran; }); });
    builds.run(2);
    checks.release();
    running.join();
    EXPECT_EQ(ran.load(), 5);
}

TEST(Pool, StoppedDropsTheJobsLeftAndThoseAddedLater)
{
    course::Pool pool;
    std::atomic<int> ran{0};
    pool.add([&] {
        ++ran;
        pool.stop();
        pool.add([&] { ++ran; });
    });
    for (int i = 0; i < 5; ++i)
        pool.add([&] { ++ran; });
    pool.run(1);
    EXPECT_EQ(ran.load(), 1);
}

}  // namespace
