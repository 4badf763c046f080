#pragma once

#include <QString>
#include <optional>

#include "database/DataFile.h"
#include "database/PathOrder.h"

namespace zelkor {

// The ranks of a data file's paths, kept in the cache folder so that a one-shot process sorts
// many results as integers instead of comparing paths. It is framed as every cache kept for the
// data file (CacheFile.h): used only when made from the stamp just read and whole, its body
// proved by its checksum; the data file itself is never touched.
QString rankCacheName(const QString& dataFile);

// The ranks of `paths` paths, when the cache is whole, consistent and made from `stamp`.
std::optional<PathRanks> readRankCache(const QString& dataFile, const DataFileStamp& stamp,
                                       std::size_t paths);

// Replaces the cache atomically; gives the reason when it cannot be written.
std::optional<QString> writeRankCache(const QString& dataFile, const DataFileStamp& stamp,
                                      const PathRanks& ranks);

}  // namespace zelkor
