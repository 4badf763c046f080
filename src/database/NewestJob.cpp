/*
 * A single slot, waiting_, hands jobs from post to serve under mutex_; the job itself runs
 * unlocked, so post need not wait for it.
 */
#include "database/NewestJob.h"

#include <utility>

namespace zelkor {

NewestJob::~NewestJob() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_ = nullptr;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void NewestJob::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(job);
    }
    wake_.notify_one();
    // thread_ is checked and set outside the lock, so calls of post must not overlap.
    if (!thread_.joinable())
        thread_ = std::thread([this] { serve(); });
}

void NewestJob::serve() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || waiting_; });
            if (stopping_)
                return;
            job = std::exchange(waiting_, nullptr);
        }
        job();
    }
}

}  // namespace zelkor
