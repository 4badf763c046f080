#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelkor {

class PathList;

// The data file: one line per path, the path between double quotes, ended by CR LF; an empty
// list is a file of zero bytes.
//
// Reading takes fields: leading spaces are skipped; a quoted field runs to its closing
// quote, commas included, and whatever follows that quote up to the next comma or line end
// is dropped; an unquoted field runs to the next comma or line end. CR, LF and CR LF all end
// a line, and a quoted field whose closing quote is missing ends at the line end, so one
// damaged line never swallows the lines after it. Empty fields name no directory and are
// skipped. Every other byte (NUL, invalid UTF-8) is kept as it is.
void parseDataFile(std::string_view bytes, PathList& list);

// What identifies the bytes a list was read from, for a cache made from them.
struct DataFileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t checksum = 0;
    bool operator==(const DataFileStamp&) const = default;
};

// Appends the paths of the file to `list`; on failure returns the reason and leaves the list
// as it was. `stamp`, when given, receives the stamp of the bytes read.
std::optional<QString> readDataFile(const QString& fileName, PathList& list,
                                    DataFileStamp* stamp = nullptr);

// The same for a one-shot process: a file whose lines are all as writeDataFile() leaves them is
// mapped, not copied, and the list is its paths where they lie (PathList::Layout::
// DataFileLines); any other file, or a list that is not empty, is read as above. The process
// must end through endOnShrunkMapping() when the mapped file shrinks. The stamp of a mapped
// file comes without its checksum, which mappedChecksum() works out when it is needed.
std::optional<QString> mapDataFile(const QString& fileName, PathList& list,
                                   DataFileStamp* stamp = nullptr);
std::uint64_t mappedChecksum(const PathList& list);

// Replaces the file with the list's lines atomically: on any failure the previous file stays
// whole and the reason is returned.
std::optional<QString> writeDataFile(const QString& fileName, const PathList& list);

}  // namespace zelkor
