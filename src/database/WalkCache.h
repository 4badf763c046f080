#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "database/DataFile.h"

namespace zelkor {

class CacheFileWriter;
class DirTree;

// One directory as the last walk left it. The subdirectories of a directory lie side by side,
// after it.
struct WalkCacheRecord {
    std::uint64_t inode;
    std::int64_t changedNs;
    std::uint32_t firstChild;
    std::uint32_t childCount;
    std::uint32_t nameOffset;
    std::uint16_t nameLength;
    std::uint16_t listed;  // 1: its subdirectories are these, as long as its stamp holds
};
static_assert(sizeof(WalkCacheRecord) == 32);

// What a walk keeps beside the data file (a cache file ".walk", see cacheFileOf) to reuse its
// work: for each root walked, its native path and device, and for each directory found its
// inode, its change time and its subdirectories, as the skip list it was made with left them.
// A walk reads a directory's entries again only where its device, inode or change time differ,
// or where it was not listed whole at a time clearly after its last change. The cache is framed
// with the stamp of the data file it was written with (see CacheFile.h) and is read only beside
// that very file, and only with the same skip list; its body is checked whole when read, so
// that nothing in it can lead the walk outside a directory or past the cache's end.
class WalkCache {
public:
    // Nothing when the body (its first `size` bytes) is not a whole, consistent cache made with
    // the skip list of that fingerprint (see SkipList::fingerprint).
    static std::optional<WalkCache> parse(std::vector<std::uint64_t> body, std::size_t size,
                                          std::string_view skip);

    // The record of the root at `native` on `device`, else null.
    const WalkCacheRecord* root(std::string_view native, std::uint64_t device) const;
    const WalkCacheRecord* children(const WalkCacheRecord& record) const {
        return records_ + record.firstChild;
    }
    // NUL-terminated.
    const char* name(const WalkCacheRecord& record) const { return names_ + record.nameOffset; }

    struct Root {
        std::string_view native;
        std::uint64_t device;
        const WalkCacheRecord* record;
    };
    const std::vector<Root>& roots() const { return roots_; }

private:
    std::vector<std::uint64_t> body_;
    const WalkCacheRecord* records_ = nullptr;
    const char* names_ = nullptr;
    std::vector<Root> roots_;
};

QString walkCacheName(const QString& dataFile);

// The cache of `dataFile` when it was written with the file whose stamp is `stamp` and with the
// skip list of fingerprint `skip`.
std::optional<WalkCache> readWalkCache(const QString& dataFile, const DataFileStamp& stamp,
                                       std::string_view skip);

// A new cache: what `tree` found after its walk, followed by the roots of `old` that the tree did
// not walk. Its body goes to the file as it is made, so that it is never held in memory; it may
// be written on a thread of its own while the data file is, and the cache is put in place once
// the data file's stamp is known.
class WalkCacheWriter {
public:
    explicit WalkCacheWriter(const QString& dataFile);
    ~WalkCacheWriter();
    // Gives the reason when the body cannot be written.
    std::optional<QString> writeBody(const DirTree& tree, const WalkCache* old,
                                     std::string_view skip);
    // Replaces the cache of the data file; gives the reason when it cannot.
    std::optional<QString> commit(const DataFileStamp& stamp);

private:
    std::unique_ptr<CacheFileWriter> file_;
    std::optional<QString> failure_;
    bool bodyWritten_ = false;
};

// Both at once.
std::optional<QString> writeWalkCache(const QString& dataFile, const DataFileStamp& stamp,
                                      std::string_view skip, const DirTree& tree,
                                      const WalkCache* old);

}  // namespace zelkor
