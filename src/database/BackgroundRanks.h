#pragma once

#include <memory>

#include "database/PathOrder.h"

namespace zelkor {

// Ranks a directory list on a thread of its own. The thread shares ownership of the list
// and is never waited for unless asked, so a one-shot process exits at once; a new start
// cancels the previous one.
class BackgroundRanks {
public:
    BackgroundRanks() = default;
    BackgroundRanks(const BackgroundRanks&) = delete;
    BackgroundRanks& operator=(const BackgroundRanks&) = delete;
    ~BackgroundRanks();

    void start(std::shared_ptr<const PathList> list);
    // The ranks of `list` when they are ready, else nothing; never blocks.
    std::shared_ptr<const PathRanks> ready(const PathList& list) const;
    // Blocks until the ranks of the list last started are ready.
    void wait() const;

private:
    struct Job;
    std::shared_ptr<Job> job_;
};

}  // namespace zelkor
