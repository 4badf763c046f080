#pragma once

#include <QString>
#include <optional>

#include "database/TextSearch.h"

namespace zelkor {

// The ranks of a one-shot run: from the cache beside the data file when it is fresh, else
// worked out on all threads and kept there for the next run (silently left out where it
// cannot be written).
class CachedRanks : public RankSource {
public:
    explicit CachedRanks(const QString& dataFile) : dataFile_(dataFile) {}
    const PathRanks* ranksFor(const PathList& list, const DataFileStamp& stamp) override;

private:
    QString dataFile_;
    std::optional<PathRanks> ranks_;
};

}  // namespace zelkor
