#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "database/WalkPool.h"

namespace zelkor {
namespace {

using namespace std::chrono_literals;

// Workers as the walk runs them: the running ones take tasks until the walk is over, the held
// ones first wait to be called. Each counts the tasks it took.
class Workers {
public:
    Workers(WalkPool& pool, unsigned running, unsigned held,
            std::function<void(Workers&)> onTask = {})
        : taken_(running + held) {
        for (unsigned i = 0; i < running + held; ++i)
            threads_.emplace_back([this, &pool, i, onTask, isHeld = i >= running] {
                if (isHeld && !pool.joinWhenCalled())
                    return;
                for (WalkTask task{}; pool.take(task);) {
                    ++taken_[i];
                    if (onTask)
                        onTask(*this);
                }
            });
    }
    void join() {
        for (std::thread& thread : threads_) thread.join();
    }
    unsigned taken(unsigned i) const { return taken_[i]; }

    // Holds the calling worker until `count` workers are here, or a while has passed: false
    // then.
    bool meet(unsigned count) {
        std::unique_lock lock(mutex_);
        ++met_;
        met_cv_.notify_all();
        return met_cv_.wait_for(lock, 10s, [&] { return met_ >= count; });
    }

private:
    std::vector<std::atomic<unsigned>> taken_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable met_cv_;
    unsigned met_ = 0;
};

WalkTask aTask() {
    return WalkTask{-1, 0, 0, nullptr};
}

// Held workers take no part in a walk nobody calls them to, and the walk still ends: once the
// running workers are idle, the held ones are let go.
TEST(WalkPool, HeldWorkersNeverCalledTakeNothingAndTheWalkEnds) {
    WalkPool pool(4, 2);
    for (int i = 0; i < 100; ++i) pool.give(aTask());
    Workers workers(pool, 2, 2);
    workers.join();
    EXPECT_EQ(workers.taken(0) + workers.taken(1), 100u);
    EXPECT_EQ(workers.taken(2) + workers.taken(3), 0u);
    EXPECT_FALSE(pool.heldCalled());
}

// Once called, held workers take tasks beside the running ones, and the walk ends only when
// all of them are idle. Here every worker takes one task and waits for all four to have one.
TEST(WalkPool, CalledHeldWorkersJoinTheWalk) {
    WalkPool pool(4, 2);
    for (int i = 0; i < 4; ++i) pool.give(aTask());
    std::atomic<bool> allMet{true};
    Workers workers(pool, 2, 2, [&](Workers& self) {
        pool.callHeld();
        if (!self.meet(4))
            allMet = false;
    });
    workers.join();
    EXPECT_TRUE(allMet);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(workers.taken(i), 1u) << "worker " << i;
}

// A walk stopped early lets its held workers go too.
TEST(WalkPool, AStoppedWalkLetsHeldWorkersGo) {
    WalkPool pool(3, 1);
    pool.give(aTask());
    Workers workers(pool, 1, 2, [&](Workers&) { pool.stop(); });
    workers.join();
    EXPECT_EQ(workers.taken(0), 1u);
    EXPECT_EQ(workers.taken(1) + workers.taken(2), 0u);
}

}  // namespace
}  // namespace zelkor
