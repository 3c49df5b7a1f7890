// The worker thread: it ends when its pass says so and can be started again
// at once (the ending thread joined by the next), and Stop and the destructor
// end a thread whose rest is long without waiting the rest out. A thread left
// unjoined would end the program (std::terminate); under ThreadSanitizer the
// hand-over from one thread to the next is checked too.
#include "platform/thread/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using wobplatform::WorkerThread;

namespace {

const std::chrono::hours kLongRest(1); // a wait that would hang the test

void waitFor(const std::atomic<int>& count, int atLeast) {
    while (count.load() < atLeast)
        std::this_thread::yield();
}

TEST(WorkerThread, EndsWhenItsPassSaysSoAndStartsAgainAtOnce) {
    WorkerThread worker;
    std::atomic<int> passes{0};
    std::atomic<int> ended{0};
    for (int run = 1; run <= 20; ++run) {
        int passesOfThisRun = 0;
        ASSERT_EQ(0, worker.Start(
                         [&] {
                             ++passes;
                             if (++passesOfThisRun < 3)
                                 return true;
                             ++ended; // the thread is ending: the next Start may come now
                             return false;
                         },
                         std::chrono::milliseconds(0)));
        waitFor(ended, run);
    }
    worker.Join();
    EXPECT_EQ(60, passes.load());
}

TEST(WorkerThread, StopEndsTheThreadWithoutWaitingOutItsRest) {
    WorkerThread worker;
    std::atomic<int> passes{0};
    ASSERT_EQ(0, worker.Start(
                     [&] {
                         ++passes;
                         return true;
                     },
                     kLongRest));
    waitFor(passes, 1);
    worker.Stop();
    EXPECT_EQ(1, passes.load());
}

TEST(WorkerThread, TheDestructorStopsAThreadStillAtWork) {
    std::atomic<int> passes{0};
    {
        WorkerThread worker;
        ASSERT_EQ(0, worker.Start(
                         [&] {
                             ++passes;
                             return true;
                         },
                         kLongRest));
        waitFor(passes, 1);
    }
    EXPECT_EQ(1, passes.load());
}

TEST(WorkerThread, JoinAndStopWithoutAThreadReturnAtOnce) {
    WorkerThread worker;
    worker.Join();
    worker.Stop();
    std::atomic<int> passes{0};
    ASSERT_EQ(0, worker.Start(
                     [&] {
                         ++passes;
                         return false;
                     },
                     kLongRest));
    worker.Join();
    EXPECT_EQ(1, passes.load());
}

} // namespace
