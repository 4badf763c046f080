#pragma once

#include <memory>

#include "database/ListIndexes.h"

namespace zelkor {

// Builds the indexes of a directory list on a thread of its own that runs only on idle
// processors. The thread shares ownership of the list and is never waited for unless asked,
// so a one-shot process exits at once; a new start cancels the previous one.
class BackgroundIndexes {
public:
    BackgroundIndexes() = default;
    BackgroundIndexes(const BackgroundIndexes&) = delete;
    BackgroundIndexes& operator=(const BackgroundIndexes&) = delete;
    ~BackgroundIndexes();

    // `ranks`, when known already, are used at once and not worked out again.
    void start(std::shared_ptr<const PathList> list,
               std::shared_ptr<const PathRanks> ranks = nullptr);
    // The indexes of `list` when they are ready, else nothing; never blocks.
    std::shared_ptr<const ListIndexes> ready(const PathList& list) const;
    // The ranks of `list` when they are known, also before the rest of the indexes; never
    // blocks.
    std::shared_ptr<const PathRanks> ranks(const PathList& list) const;
    // Blocks until the indexes of the list last started are ready.
    void wait() const;

private:
    struct Job;
    std::shared_ptr<Job> job_;
};

}  // namespace zelkor
