/*
 * Appends the suffix to the data file's name, extension included.
 */
#include "database/CacheFiles.h"

namespace zelkor {

QString cacheFileName(const QString& dataFile, const QString& suffix) {
    return dataFile + suffix;
}

}  // namespace zelkor
