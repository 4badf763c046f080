#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/PathList.h"
#include "platform/LargeBuffer.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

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

// Room a buffer of a data file's bytes needs beyond them: the line end a last line may lack,
// then the padding.
constexpr std::size_t kDataFileSpare = 1 + PathList::kPadding;

// Turns `size` bytes of data file in `buffer` (with kDataFileSpare to spare) into a list, as
// parseDataFile() does, in parts on all threads; appends a list read to another.
PathList parseDataFileBuffer(LargeBuffer buffer, std::size_t size);
void appendDataFileList(PathList&& parsed, PathList& list);

// A data file mapped for reading by a one-shot process, before its lines are indexed. The
// process must end through endOnShrunkMapping() when a mapped file shrinks.
class MappedDataFile {
public:
    MappedDataFile(LargeBuffer mapping, DataFileStamp stamp, FileState state)
        : mapping_(std::move(mapping)), stamp_(stamp), state_(state) {}
    // The file's bytes, its last a LF, followed by PathList::kPadding readable bytes.
    const char* bytes() const { return mapping_.data(); }
    std::size_t size() const { return stamp_.size; }
    // Without its checksum, which mappedChecksum() works out when it is needed.
    const DataFileStamp& stamp() const { return stamp_; }
    // The mapped file's, as it was opened.
    const FileState& state() const { return state_; }
    // The bounds of `parts` parts of about equal bytes for threads to take, each the start of a
    // line or size(), parts + 1 of them; a part within a long line is empty. Found on all
    // threads, each byte looked at once (so a long line's pages are faulted in on all).
    std::vector<std::size_t> lineParts(std::size_t parts) const;
    void prefault(std::size_t from, std::size_t to) const { mapping_.prefault(from, to); }

private:
    friend bool indexMappedLines(MappedDataFile&& file, PathList& list);
    LargeBuffer mapping_;
    DataFileStamp stamp_;
    FileState state_;
};

// Maps the file (its name in the system's bytes) when it can be read in place: not empty,
// within the list's reach and ending in LF; else leaves `mapped` empty. Returns the reason
// when the file cannot be opened.
std::optional<std::string> mapDataFile(const std::string& fileName,
                                       std::optional<MappedDataFile>& mapped);
// Makes `list` the mapped file's paths where they lie (PathList::Layout::DataFileLines) when
// every line is as writeDataFile() leaves it; false, leaving both as they were, when not.
bool indexMappedLines(MappedDataFile&& file, PathList& list);

std::uint64_t mappedChecksum(const PathList& list);

}  // namespace zelkor
