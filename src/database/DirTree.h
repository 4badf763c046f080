#pragma once

#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zelkor {

class SkipList;
class WalkCache;

// One tree to walk: its drive-letter path with a trailing backslash ("c:\", "c:\usr\") and the
// native directory behind it (empty when the drive has none, which walks nothing).
struct DirTreeRoot {
    QByteArray path;
    QByteArray native;
};

// The walk below directories. Every directory found is kept by name only; the paths come out
// afterwards in the order of the sequential depth-first walk: the roots in order, on each a
// directory, then everything below it, then the next one at its level, each level in the order
// the file system lists it. Subtrees are listed on worker threads; since each directory is
// listed once and its children keep their listed order, the result is the same for any number
// of workers. Every failure inside the walk is ignored: a directory that cannot be listed adds
// nothing below it. A directory the skip list names is passed over with all below it.
//
// With a cache of the last walk made with the same skip list (see WalkCache.h), a directory
// whose stamp still holds is not listed again: its subdirectories come from the cache, and one
// told unchanged by its path from an open ancestor, the root most often, is not even opened. The
// paths are the same as without it. The walk starts from the cache's own directories and proves
// or replaces them in place.
class DirTree {
public:
    // `skip`, when given, must outlive the walk; `cache`, when given, the tree's use. The walk
    // changes the cache's directories of the roots it walks.
    explicit DirTree(std::vector<DirTreeRoot> roots, const SkipList* skip = nullptr,
                     WalkCache* cache = nullptr);
    ~DirTree();
    DirTree(const DirTree&) = delete;
    DirTree& operator=(const DirTree&) = delete;

    // Walks every root and returns when all are done; the calling thread is one of the
    // `workers`. `openPerWorker` bounds the directories a worker keeps open (0: a share of the
    // process's file limit); deeper ones are opened again from an open ancestor when needed.
    // Call it once. Throws what stopped it (out of memory).
    void walk(unsigned workers, std::size_t openPerWorker = 0);

    // The directories found so far; read it from any thread while walk() runs.
    std::uint64_t dirsLogged() const { return dirsLogged_.load(std::memory_order_relaxed); }
    // After walk(): the directories whose entries were read, not taken from the cache.
    std::uint64_t dirsRead() const { return dirsRead_.load(std::memory_order_relaxed); }
    // After walk(): the directories of the cache whose stamps held, their subdirectories taken
    // from it.
    std::uint64_t dirsProven() const { return dirsProven_.load(std::memory_order_relaxed); }

    // After walk(): calls sink(path) for every directory found, in the sequential order.
    template <class Sink>
    void forEachPath(Sink&& sink) const {
        for (std::size_t root = 0; root < roots_.size(); ++root) forEachPathBelow(root, sink);
    }
    // The same for the directories below one root.
    template <class Sink>
    void forEachPathBelow(std::size_t root, Sink&& sink) const {
        using S = std::remove_reference_t<Sink>;
        forEachPathBelow(
            root, [](void* s, std::string_view path) { (*static_cast<S*>(s))(path); },
            const_cast<void*>(static_cast<const void*>(&sink)));
    }
    void forEachPathBelow(std::size_t root, void (*sink)(void* context, std::string_view path),
                          void* context) const;

    // After walk(): whether the root could be opened (one that could not adds nothing).
    bool rootOpened(std::size_t root) const { return rootOpened_[root]; }
    std::size_t rootCount() const { return roots_.size(); }
    const DirTreeRoot& root(std::size_t root) const { return roots_[root]; }
    // After walk(), for a root that was opened: its device and its directory.
    std::uint64_t rootDevice(std::size_t root) const { return rootDevices_[root]; }
    struct Node;
    const Node& rootNode(std::size_t root) const;

    // A worker count that suits this machine.
    static unsigned defaultWorkers();

    class Worker;

private:
    std::vector<DirTreeRoot> roots_;
    const SkipList* skip_;
    WalkCache* cache_;
    std::unique_ptr<Node[]> rootNodes_;
    // Each root's directory in the cache, claimed before the walk, and the device it was on.
    struct CachedRoot {
        std::uint64_t device = 0;
        Node* node = nullptr;
    };
    std::vector<CachedRoot> rootCached_;
    std::vector<char> rootOpened_;  // each set by the worker that opens the root
    // Each root's descriptor, kept through the walk, where the cache's directories below it are
    // proven by their paths from it; -1 for the others.
    std::vector<int> rootAnchors_;
    std::vector<std::uint64_t> rootDevices_;
    std::vector<std::unique_ptr<Worker>> workers_;  // they own the nodes they found
    std::atomic<std::uint64_t> dirsLogged_{0};
    std::atomic<std::uint64_t> dirsRead_{0};
    std::atomic<std::uint64_t> dirsProven_{0};
};

}  // namespace zelkor
