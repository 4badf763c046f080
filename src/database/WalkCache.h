#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "database/DataFile.h"
#include "database/DirTree.h"

namespace zelkor {

class CacheFileWriter;

// What a walk keeps beside the data file (a cache file ".walk", see cacheFileOf) to reuse its
// work: for each root walked, its native path, drive path and device and whether the data file
// holds its paths, and for each directory found its inode, its change time and its
// subdirectories, as the skip list it was made with left them.
// A walk reads a directory's entries again only where its device, inode or change time differ,
// or where it was not listed whole at a time clearly after its last change. The cache is framed
// with the stamp of the data file it was written with (see CacheFile.h) and is read only beside
// that very file, and only with the same skip list; its body is checked whole when read, so
// that nothing in it can lead the walk outside a directory or past the cache's end.
//
// Read, it is the tree of the last walk: its directories are the nodes the next walk starts
// from and proves or replaces in place (see DirTree.h), so that a walk holds no second copy.
class WalkCache {
public:
    // Nothing when `body` is not a whole, consistent cache made with the skip list of that
    // fingerprint (see SkipList::fingerprint).
    static std::optional<WalkCache> parse(std::string_view body, std::string_view skip);

    WalkCache(WalkCache&&) noexcept;
    WalkCache& operator=(WalkCache&&) noexcept;
    ~WalkCache();

    struct Root {
        std::string_view native;  // NUL-terminated
        std::string_view path;    // its drive path, such as "c:\"
        std::uint64_t device;
        // The data file framed with this cache holds the paths of its directories, and none but
        // those of roots so marked.
        bool inFile;
        DirTree::Node* node;
        bool claimed = false;
    };
    // The root at `native` for one walk to start from, changing its directories; null when there
    // is none, or when a walk has it already.
    const Root* claim(std::string_view native);
    const std::vector<Root>& roots() const { return roots_; }

    // Whether the data file framed with this cache holds the paths of some of its roots and no
    // other, and the walk of `tree` proved every directory below those roots, walking just
    // them, in the same order with the same drive paths. A rebuild that would write the tree's
    // paths alone would then write what the last one wrote: this cache, and that data file.
    bool provenWhole(const DirTree& tree) const;

    class Loader;

private:
    WalkCache();

    std::unique_ptr<char[]> storage_;  // the directories, then their names
    DirTree::Node* nodes_ = nullptr;
    std::vector<Root> roots_;
    std::uint64_t records_ = 0;    // the directories
    std::uint64_t namesSize_ = 0;  // the bytes of their names and the roots' native paths

    friend std::optional<WalkCache> readWalkCache(const QString& dataFile,
                                                  const DataFileStamp& stamp,
                                                  std::string_view skip);
};

QString walkCacheName(const QString& dataFile);

// Removes the cache of `dataFile`, which a rebuild that has read it replaces: freeing its blocks
// then costs nothing at the end, while the new one takes its name.
void discardWalkCache(const QString& dataFile);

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
    // Gives the reason when the body cannot be written. `old`, the cache the tree was walked
    // with, gives the roots the tree did not walk. `treeAloneInFile`: the data file it is put
    // beside holds the tree's paths and no other.
    std::optional<QString> writeBody(const DirTree& tree, const WalkCache* old,
                                     std::string_view skip, bool treeAloneInFile);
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
