#include "database/BackgroundIndexes.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "database/PathList.h"
#include "platform/ThreadPriority.h"

namespace zelkor {

struct BackgroundIndexes::Job {
    std::shared_ptr<const PathList> list;         // kept alive so that its address stays unique
    std::shared_ptr<const PathRanks> knownRanks;  // given at the start; never changes
    std::atomic<bool> cancel{false};
    mutable std::mutex mutex;
    mutable std::condition_variable doneChanged;
    bool done = false;
    std::shared_ptr<const ListIndexes> indexes;
};

BackgroundIndexes::~BackgroundIndexes() {
    if (job_)
        job_->cancel = true;
}

void BackgroundIndexes::start(std::shared_ptr<const PathList> list,
                              std::shared_ptr<const PathRanks> ranks, RanksWorkedOut workedOut) {
    if (job_)
        job_->cancel = true;
    job_ = std::make_shared<Job>();
    job_->list = std::move(list);
    job_->knownRanks = std::move(ranks);
    if (job_->list->empty()) {  // nothing to work out
        job_->indexes = std::make_shared<const ListIndexes>(
            ListIndexes{std::make_shared<const PathRanks>(), {}});
        job_->done = true;
        return;
    }
    std::thread([job = job_, workedOut = std::move(workedOut)] {
        runCallingThreadWhenIdle();
        std::shared_ptr<const ListIndexes> indexes =
            indexList(*job->list, job->cancel, job->knownRanks);
        {
            std::lock_guard lock(job->mutex);
            job->indexes = indexes;
            job->done = true;
            job->doneChanged.notify_all();
        }
        if (indexes && !job->knownRanks && workedOut)
            workedOut(*indexes->ranks);
    }).detach();
}

std::shared_ptr<const ListIndexes> BackgroundIndexes::ready(const PathList& list) const {
    if (!job_ || job_->list.get() != &list)
        return nullptr;
    std::lock_guard lock(job_->mutex);
    return job_->indexes;
}

std::shared_ptr<const PathRanks> BackgroundIndexes::ranks(const PathList& list) const {
    if (!job_ || job_->list.get() != &list)
        return nullptr;
    if (job_->knownRanks)
        return job_->knownRanks;
    std::lock_guard lock(job_->mutex);
    return job_->indexes ? job_->indexes->ranks : nullptr;
}

void BackgroundIndexes::wait() const {
    if (!job_)
        return;
    std::unique_lock lock(job_->mutex);
    job_->doneChanged.wait(lock, [&] { return job_->done; });
}

}  // namespace zelkor
