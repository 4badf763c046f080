#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/DataFileLines.h"

namespace zelkor {

class PathList;

// Appends the paths of the file to `list`; on failure returns the reason and leaves the list
// as it was. `stamp`, when given, receives the stamp of the bytes read.
std::optional<QString> readDataFile(const QString& fileName, PathList& list,
                                    DataFileStamp* stamp = nullptr);

// mapDataFile() of DataFileLines.h for a file named as Qt names it.
std::optional<QString> mapDataFile(const QString& fileName, std::optional<MappedDataFile>& mapped);
// That and indexMappedLines() at once, falling back to
// readDataFile() for a file of another form or a list that is not empty.
std::optional<QString> mapDataFile(const QString& fileName, PathList& list,
                                   DataFileStamp* stamp = nullptr);

// Replaces the file with the list's lines atomically: on any failure the previous file stays
// whole and the reason is returned. `stamp`, when given, receives the stamp of the file written.
std::optional<QString> writeDataFile(const QString& fileName, const PathList& list,
                                     DataFileStamp* stamp = nullptr);

}  // namespace zelkor
