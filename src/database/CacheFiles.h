#pragma once

#include <QString>

namespace zelkor {

// Where a cache made from a data file is kept: beside it, the file's name and the cache's suffix
// (".ranks", ".walk").
QString cacheFileName(const QString& dataFile, const QString& suffix);

}  // namespace zelkor
