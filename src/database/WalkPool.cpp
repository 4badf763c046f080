/*
 * Shares out the subtrees of a walk among workers and decides when the walk is over. A task with
 * an open descriptor goes through the passage when that carries descriptors, and is only counted
 * here; other tasks wait in a vector. take() blocks until there is a task or the walk ends. The
 * mutex guards the counts, while atomics let hungry() and holding() read without it.
 */
#include "database/WalkPool.h"

#include <algorithm>
#include <utility>

#include "platform/DirectoryReader.h"

namespace zelkor {

WalkPool::WalkPool(unsigned workers, unsigned running)
    : workers_(std::min(workers, running)),
      held_(workers - workers_),
      running_(running),
      holding_(held_ > 0) {}

bool WalkPool::give(const WalkTask& task) {
    const bool passed = task.fd >= 0 && passage_.carries();
    if (passed && !passage_.send(task.fd, &task, sizeof task))
        return false;
    // Counted only after the send, so that whoever takes a counted task finds it already in the
    // passage.
    std::lock_guard lock(mutex_);
    if (passed)
        ++passing_;
    else
        tasks_.push_back(task);
    queued_.store(tasks_.size() + passing_, std::memory_order_relaxed);
    wake_.notify_one();
    return true;
}

bool WalkPool::take(WalkTask& task) {
    std::unique_lock lock(mutex_);
    idle_.fetch_add(1, std::memory_order_relaxed);
    for (;;) {
        if (!tasks_.empty() || passing_ > 0) {
            const bool passed = tasks_.empty();
            if (passed) {
                --passing_;
            } else {
                task = tasks_.back();
                tasks_.pop_back();
            }
            queued_.store(tasks_.size() + passing_, std::memory_order_relaxed);
            idle_.fetch_sub(1, std::memory_order_relaxed);
            lock.unlock();
            // One task was sent for each counted; one whose descriptor could not come is
            // walked no further, as one that cannot be opened.
            int fd = -1;
            if (passed && passage_.receive(&task, sizeof task, fd))
                task.fd = fd;
            else if (passed)
                task = WalkTask{-1, 0, 0, nullptr};
            return true;
        }
        // An idle worker has no subtree left to hand over, so with 4 workers the fourth to arrive
        // here knows that no task can still come.
        if (done_ || idle_.load(std::memory_order_relaxed) >= workers_) {
            end();
            return false;
        }
        wake_.wait(lock);
    }
}

void WalkPool::stop() {
    std::lock_guard lock(mutex_);
    for (const WalkTask& task : tasks_) DirectoryReader::close(task.fd);
    tasks_.clear();
    passing_ = 0;
    queued_.store(0, std::memory_order_relaxed);
    end();
}

void WalkPool::limitWorkers(unsigned workers) {
    std::lock_guard lock(mutex_);
    workers_ = holding() ? std::min(workers, running_) : workers;
    held_ = workers - workers_;
    holding_.store(held_ > 0, std::memory_order_relaxed);
    // The lowered count may already be reached by the waiting workers, which must compare again.
    wake_.notify_all();
}

unsigned WalkPool::callHeld() {
    std::lock_guard lock(mutex_);
    if (!holding() || done_)
        return 0;
    // workers_ grows under the lock before the new threads are started, so the idle ones cannot
    // end the walk in between.
    holding_.store(false, std::memory_order_relaxed);
    workers_ += held_;
    return std::exchange(held_, 0);
}

void WalkPool::end() {
    done_ = true;
    wake_.notify_all();
}

}  // namespace zelkor
