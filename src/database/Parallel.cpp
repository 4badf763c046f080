#include "database/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ThreadPriority.h"

namespace zelkor {

namespace {

class WorkerPool {
public:
    // Made by the first run that splits its work, so that a process that never does starts no
    // thread.
    static WorkerPool& instance() {
        // Never destroyed: idle workers may still wait on it while the process exits.
        static WorkerPool* pool = new WorkerPool(hardwareThreads());
        return *pool;
    }

    static std::size_t hardwareThreads() {
        static const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
        return threads;
    }

    void run(std::size_t parts, const std::function<void(std::size_t)>& task) {
        // Another thread has the pool: do the parts here rather than wait for it.
        std::unique_lock serial(runMutex_, std::try_to_lock);
        if (!serial) {
            for (std::size_t part = 0; part < parts; ++part) task(part);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            task_ = &task;
            parts_ = parts;
            next_ = 0;
            pending_ = parts;
            ++generation_;
        }
        wake_.notify_all();
        startWorkers(std::min(parts - 1, workers_));
        work();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
        task_ = nullptr;
    }

private:
    explicit WorkerPool(std::size_t threads) : workers_(threads - 1) {}

    // Workers start when a run has more parts than there are workers to take them, with its
    // parts posted, so that each takes one as soon as it runs while the next ones are still
    // being started. A process whose work splits in two starts one.
    void startWorkers(std::size_t wanted) {
        for (; started_ < wanted; ++started_) std::thread([this] { serve(); }).detach();
    }

    void serve() {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
            }
            work();
        }
    }

    // Takes parts until none is left.
    void work() {
        for (;;) {
            const std::function<void(std::size_t)>* task;
            std::size_t part;
            {
                std::lock_guard lock(mutex_);
                if (!task_ || next_ >= parts_)
                    return;
                task = task_;
                part = next_++;
            }
            (*task)(part);
            std::lock_guard lock(mutex_);
            if (--pending_ == 0)
                done_.notify_all();
        }
    }

    const std::size_t workers_;
    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t parts_ = 0;
    std::size_t next_ = 0;
    std::size_t pending_ = 0;
    std::uint64_t generation_ = 0;
    std::size_t started_ = 0;  // under runMutex_
};

}  // namespace

std::size_t partsFor(std::size_t items, std::size_t minimumPerPart) {
    const std::size_t threads = WorkerPool::hardwareThreads();
    return std::clamp<std::size_t>(items / std::max<std::size_t>(1, minimumPerPart), 1, threads);
}

void runParts(std::size_t parts, const std::function<void(std::size_t)>& task) {
    if (parts == 1) {
        task(0);
        return;
    }
    WorkerPool::instance().run(parts, task);
}

void runPartsWhenIdle(std::size_t parts, const std::function<void(std::size_t)>& task) {
    std::vector<std::exception_ptr> errors(parts);
    const auto runPart = [&](std::size_t part) {
        try {
            task(part);
        } catch (...) {
            errors[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t part = 1; part < parts; ++part) {
        threads.emplace_back([&runPart, part] {
            runCallingThreadWhenIdle();
            runPart(part);
        });
    }
    runPart(0);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

}  // namespace zelkor
