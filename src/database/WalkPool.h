#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "database/DirTree.h"
#include "platform/DescriptorPassage.h"

namespace zelkor {

constexpr std::size_t kNoRoot = ~std::size_t(0);

// A directory whose listing is still to be done, and the file system it belongs to: a root,
// opened by the worker that takes it, or a directory already open. Or directories of the cache
// side by side whose parent still holds, to be proven by their paths from a root's descriptor.
struct WalkTask {
    int fd;
    std::uint64_t device;
    std::uint64_t mount;
    DirTree::Node* node;  // the first of them
    std::size_t root = kNoRoot;
    std::size_t anchorRoot = kNoRoot;
    const char* parentPath = nullptr;  // below anchorRoot's, with its slash, NUL-terminated
    std::uint32_t count = 1;
};

// The tasks waiting for the walk's workers. A worker hands over part of its subtree only while
// another worker waits with nothing to do, so the pool stays small and the common path takes no
// lock. Each worker has a descriptor table of its own where the passage carries descriptors; a
// task with a descriptor then travels through it, sent and received outside the lock.
//
// Some workers may be held back: with warm caches a walk is quickest with a worker for each
// processor, and more only contend for them, while a walk that waits for its disk or network
// needs more reads in flight than processors. The held workers are started once a worker calls
// for them.
class WalkPool {
public:
    // Of `workers`, only `running` walk from the start.
    WalkPool(unsigned workers, unsigned running);

    DescriptorPassage& passage() { return passage_; }

    bool hungry() const {
        return idle_.load(std::memory_order_relaxed) > queued_.load(std::memory_order_relaxed);
    }

    // False, the task's descriptor still open, when it cannot be handed over now.
    bool give(const WalkTask& task);
    // False once every worker is idle and nothing is left: the walk is over.
    bool take(WalkTask& task);
    // Ends the walk early: every worker stops once its current subtree is done. What is in the
    // passage is closed with it.
    void stop();
    // Fewer threads could be started than planned.
    void limitWorkers(unsigned workers);

    // The walk waits for its file system more than it works: how many held workers are to be
    // started now, counted in the walk from here on. 0 when they were called before, or the
    // walk is over.
    unsigned callHeld();
    // Whether workers are held that were not called yet.
    bool holding() const { return holding_.load(std::memory_order_relaxed); }

private:
    void end();

    std::mutex mutex_;
    std::condition_variable wake_;
    DescriptorPassage passage_;
    std::vector<WalkTask> tasks_;
    std::size_t passing_ = 0;  // tasks in the passage
    unsigned workers_;         // walking or to walk; the walk is over once they are all idle
    unsigned held_;
    const unsigned running_;
    bool done_ = false;
    std::atomic<bool> holding_;
    std::atomic<unsigned> idle_{0};
    std::atomic<std::size_t> queued_{0};
};

}  // namespace zelkor
