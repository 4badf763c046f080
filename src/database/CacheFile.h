#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <span>

#include "database/CacheFileReader.h"

namespace zelkor {

// Replaces the file atomically with the header and the body, its parts in order (the frame of
// CacheFileReader.h); gives the reason when it cannot be written.
std::optional<QString> writeCacheFile(const QString& fileName, const CacheKind& kind,
                                      const DataFileStamp& stamp,
                                      std::initializer_list<std::span<const char>> body);

}  // namespace zelkor
