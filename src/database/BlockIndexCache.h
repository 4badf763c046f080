#pragma once

#include <QString>

namespace zelkor {

// Makes the block index of the data file (BlockIndex.h) in the cache folder when the file is
// large enough to be worth it and its index is missing or stale; silently leaves it out where
// it cannot be written, or where the file changed so lately that a change made while the index
// is built might not show in its change time.
void keepBlockIndex(const QString& dataFile);

}  // namespace zelkor
