#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "database/WalkPool.h"

namespace zelkor {
namespace {

using namespace std::chrono_literals;

WalkTask aTask() {
    return WalkTask{-1, 0, 0, nullptr};
}

// A worker as the walk runs one: it takes tasks until the walk is over.
std::thread worker(WalkPool& pool, std::atomic<unsigned>& taken) {
    return std::thread([&] {
        for (WalkTask task{}; pool.take(task);) ++taken;
    });
}

// Held workers are counted only once called: a walk nobody calls them to ends with the running
// ones, and they are called at most once.
TEST(WalkPool, AWalkEndsWithItsRunningWorkersUnlessTheHeldAreCalled) {
    WalkPool pool(4, 2);
    for (int i = 0; i < 100; ++i) pool.give(aTask());
    std::atomic<unsigned> taken{0};
    std::thread first = worker(pool, taken), second = worker(pool, taken);
    first.join();
    second.join();
    EXPECT_EQ(taken, 100u);
    EXPECT_EQ(pool.callHeld(), 0u);  // the walk is over

    WalkPool called(4, 2);
    EXPECT_TRUE(called.holding());
    EXPECT_EQ(called.callHeld(), 2u);
    EXPECT_EQ(called.callHeld(), 0u);
    EXPECT_FALSE(called.holding());
}

// Once the held workers are called, the walk waits for them: the running ones, idle, do not end
// it before the called ones came and went idle too, or could not be started.
TEST(WalkPool, CalledWorkersAreWaitedForUntilTheyComeOrCannotStart) {
    for (const bool started : {true, false}) {
        WalkPool pool(3, 1);
        ASSERT_EQ(pool.callHeld(), 2u);
        std::atomic<unsigned> taken{0};
        std::atomic<bool> ended{false};
        std::thread running([&] {
            for (WalkTask task{}; pool.take(task);) ++taken;
            ended = true;
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(ended) << (started ? "started" : "not started");
        std::vector<std::thread> late;
        if (started) {
            pool.give(aTask());
            for (int i = 0; i < 2; ++i) late.push_back(worker(pool, taken));
        } else {
            pool.limitWorkers(1);
        }
        running.join();
        for (std::thread& thread : late) thread.join();
        EXPECT_TRUE(ended);
        EXPECT_EQ(taken, started ? 1u : 0u);
    }
}

}  // namespace
}  // namespace zelkor
