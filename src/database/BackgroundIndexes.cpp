/*
 * Works out a list's ranks and last-part hashes on a detached thread and hands them over through a
 * Job that both sides own. Each start() makes a new Job, so a superseded thread can only write to
 * its old one and never mixes its results with those of the new list. Results are published under
 * the Job's mutex, ranks before the complete indexes. job_ itself has no lock, so start() must not
 * overlap with other calls on the same object.
 */
#include "database/BackgroundIndexes.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "database/PathList.h"
#include "platform/ThreadPriority.h"

namespace zelkor {

struct BackgroundIndexes::Job {
    std::shared_ptr<const PathList> list;  // kept alive so that its address stays unique
    // Atomic because it is set without the mutex while rankPaths() may be reading it.
    std::atomic<bool> cancel{false};
    mutable std::mutex mutex;
    mutable std::condition_variable doneChanged;
    // Kept apart from indexes, since a cancelled job ends with null indexes and must still release
    // wait().
    bool done = false;
    std::shared_ptr<const PathRanks> ranks;  // known before the rest
    std::shared_ptr<const ListIndexes> indexes;

    void finish(std::shared_ptr<const ListIndexes> made) {
        std::lock_guard lock(mutex);
        indexes = std::move(made);
        done = true;
        doneChanged.notify_all();
    }
};

BackgroundIndexes::~BackgroundIndexes() {
    if (job_)
        job_->cancel = true;
}

void BackgroundIndexes::start(std::shared_ptr<const PathList> list,
                              std::shared_ptr<const PathRanks> ranks) {
    if (job_)
        job_->cancel = true;
    job_ = std::make_shared<Job>();
    job_->list = std::move(list);
    job_->ranks = std::move(ranks);
    if (job_->list->empty()) {  // nothing to work out
        job_->ranks = std::make_shared<const PathRanks>();
        job_->indexes = std::make_shared<const ListIndexes>(ListIndexes{job_->ranks, {}});
        job_->done = true;
        return;
    }
    // Captures the Job and not this: the thread may outlive the object.
    std::thread([job = job_] {
        runCallingThreadWhenIdle();
        // The ranks first: every search with many results sorts by them.
        std::shared_ptr<const PathRanks> ranks = job->ranks;
        if (!ranks) {
            std::optional<PathRanks> worked = rankPaths(*job->list, job->cancel);
            if (!worked) {  // cancelled
                job->finish(nullptr);
                return;
            }
            ranks = std::make_shared<const PathRanks>(std::move(*worked));
            // The lock ends with this block, so ranks() can answer while the hashes are still
            // being worked out.
            std::lock_guard lock(job->mutex);
            job->ranks = ranks;
        }
        auto indexes = std::make_shared<ListIndexes>();
        indexes->ranks = ranks;
        indexes->lastPartHashes = lastPartHashes(*job->list);
        job->finish(std::move(indexes));
    }).detach();
}

std::shared_ptr<const ListIndexes> BackgroundIndexes::ready(const PathList& list) const {
    // Compares addresses, so an equal copy of the list gets nothing. list needs no lock, being set
    // before the thread starts and not changed afterwards.
    if (!job_ || job_->list.get() != &list)
        return nullptr;
    std::lock_guard lock(job_->mutex);
    return job_->indexes;
}

std::shared_ptr<const PathRanks> BackgroundIndexes::ranks(const PathList& list) const {
    if (!job_ || job_->list.get() != &list)
        return nullptr;
    std::lock_guard lock(job_->mutex);
    return job_->ranks;
}

void BackgroundIndexes::wait() const {
    if (!job_)
        return;
    std::unique_lock lock(job_->mutex);
    job_->doneChanged.wait(lock, [&] { return job_->done; });
}

}  // namespace zelkor
