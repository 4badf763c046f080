#include "database/WalkCache.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <type_traits>

#include "database/CacheFile.h"
#include "database/DirTree.h"
#include "database/DirTreeNode.h"
#include "database/Parallel.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"

namespace zelkor {

namespace {

constexpr CacheKind kWalk = {'Z', 'L', 'K', 'W', 'A', 'L', 'K', '2'};

// The body: this head, the records, the roots, the names, each ended by a NUL (a root's native
// path followed by its drive path), and the skip list's fingerprint.
struct Head {
    std::uint64_t records;
    std::uint64_t roots;
    std::uint64_t namesSize;
    std::uint64_t skipSize;
};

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

struct StoredRoot {
    std::uint64_t device;
    std::uint32_t record;
    std::uint32_t nativeOffset;
    std::uint32_t nativeLength;
    std::uint32_t pathLength;  // of the drive path after the native one
    // 1: the data file framed with this cache holds the paths of this root's directories, and
    // none but those of roots so marked.
    std::uint32_t inFile;
    std::uint32_t unused;
};

static_assert(sizeof(Head) % 8 == 0 && sizeof(StoredRoot) % 8 == 0);

bool nulEnded(const char* names, std::uint64_t size, std::uint64_t offset, std::uint64_t length) {
    return offset + length < size && names[offset + length] == '\0' &&
           std::memchr(names + offset, '\0', length) == nullptr;
}

// The bytes no name the walk could have found holds: a separator, or what a data-file line
// cannot store.
constexpr std::array<bool, 256> kUnwalkable = [] {
    std::array<bool, 256> bytes{};
    for (const unsigned char c : {'/', '"', '\\', '\r', '\n'}) bytes[c] = true;
    return bytes;
}();

// A name the walk could have found: one component, not hidden, storable in a data-file line.
// Taken NUL-terminated, so that it is read once.
bool walkableName(const char* name) {
    if (name[0] == '\0' || name[0] == '.')
        return false;
    for (; *name; ++name)
        if (kUnwalkable[static_cast<unsigned char>(*name)])
            return false;
    return true;
}

// What a directory gives the writer: as this walk found it, where one it did not reach is taken
// as found with nothing below it, or as the last walk left it.
struct TreeSide {
    using Item = DirTree::Node;
    static const Item* children(const Item& n) { return n.children; }
    static std::uint32_t childCount(const Item& n) { return n.fromCache ? 0 : n.childCount; }
    static std::string_view name(const Item& n) { return n.nameView(); }
    static WalkCacheRecord record(const Item& n) {
        if (n.fromCache)
            return {};
        return {n.stamp.inode, n.stamp.changedNs, 0, n.childCount, 0, 0, std::uint16_t(n.listed)};
    }
};

struct KeptSide {
    using Item = DirTree::Node;
    static const Item* children(const Item& n) { return n.children; }
    static std::uint32_t childCount(const Item& n) { return n.childCount; }
    static std::string_view name(const Item& n) { return n.nameView(); }
    static WalkCacheRecord record(const Item& n) {
        return {n.stamp.inode, n.stamp.changedNs, 0, n.childCount, 0, 0, std::uint16_t(n.listed)};
    }
};

// Calls add(native, path, device, top, side) for each root of a new cache: those the tree
// walked, then those of the old cache it did not reach, which keep what the last walk found.
template <class Add>
void forEachRoot(const DirTree& tree, const WalkCache* old, Add&& add) {
    std::vector<std::string_view> walked;
    for (std::size_t i = 0; i < tree.rootCount(); ++i) {
        if (!tree.rootOpened(i))
            continue;
        const DirTreeRoot& root = tree.root(i);
        walked.emplace_back(root.native.constData(), root.native.size());
        add(walked.back(), std::string_view(root.path.constData(), root.path.size()),
            tree.rootDevice(i), tree.rootNode(i), TreeSide{});
    }
    if (!old)
        return;
    for (const WalkCache::Root& root : old->roots())
        if (std::find(walked.begin(), walked.end(), root.native) == walked.end())
            add(root.native, root.path, root.device, *root.node, KeptSide{});
}

// Each root's directories go breadth first, so that the subdirectories of each lie side by side.
template <class Side, class Visit>
void visit(const typename Side::Item& top, const Side& side, Visit&& onItem) {
    using Item = typename Side::Item;
    onItem(top);
    std::deque<std::pair<const Item*, std::uint32_t>> blocks;
    if (side.childCount(top))
        blocks.emplace_back(side.children(top), side.childCount(top));
    while (!blocks.empty()) {
        const auto [first, count] = blocks.front();
        blocks.pop_front();
        for (std::uint32_t i = 0; i < count; ++i) {
            onItem(first[i]);
            if (side.childCount(first[i]))
                blocks.emplace_back(side.children(first[i]), side.childCount(first[i]));
        }
    }
}

template <class Body, class T>
void addValue(Body& file, const T& value) {
    file.add({reinterpret_cast<const char*>(&value), sizeof value});
}

template <class Body>
void addName(Body& file, std::string_view name) {
    static constexpr char kEnd = '\0';
    file.add(name);
    file.add({&kEnd, 1});
}

// The body after `head`, in the order it is stored, part by part: false, and the body cut
// short, when what the records pass counts is not what the head says.
template <class Body>
bool addAfterHead(Body& file, const DirTree& tree, const WalkCache* old, std::string_view skip,
                  bool treeAloneInFile, const Head& head) {
    addValue(file, head);
    std::vector<StoredRoot> roots;
    std::uint64_t count = 0, nameOffset = 0;
    forEachRoot(tree, old,
                [&](std::string_view native, std::string_view path, std::uint64_t device,
                    const auto& top, const auto& side) {
                    const bool walked = std::is_same_v<std::decay_t<decltype(side)>, TreeSide>;
                    roots.push_back({device, std::uint32_t(count), std::uint32_t(nameOffset),
                                     std::uint32_t(native.size()), std::uint32_t(path.size()),
                                     walked && treeAloneInFile, 0});
                    nameOffset += native.size() + 1 + path.size() + 1;
                    std::uint64_t nextFree = count + 1;
                    visit(top, side, [&](const auto& item) {
                        WalkCacheRecord record = side.record(item);
                        record.firstChild = record.childCount ? std::uint32_t(nextFree) : 0;
                        nextFree += record.childCount;
                        record.nameOffset = std::uint32_t(nameOffset);
                        record.nameLength = std::uint16_t(side.name(item).size());
                        nameOffset += record.nameLength + 1;
                        addValue(file, record);
                        ++count;
                    });
                });
    if (count != head.records || nameOffset != head.namesSize || roots.size() != head.roots ||
        skip.size() != head.skipSize)
        return false;
    file.add(bytesOf(std::span<const StoredRoot>(roots)));
    forEachRoot(tree, old,
                [&](std::string_view native, std::string_view path, std::uint64_t, const auto& top,
                    const auto& side) {
                    addName(file, native);
                    addName(file, path);
                    visit(top, side, [&](const auto& item) { addName(file, side.name(item)); });
                });
    file.add(skip);
    return true;
}

// The body with its head counted first.
std::optional<QString> addBody(CacheFileWriter& file, const DirTree& tree, const WalkCache* old,
                               std::string_view skip, bool treeAloneInFile) {
    Head head{0, 0, 0, skip.size()};
    forEachRoot(tree, old,
                [&](std::string_view native, std::string_view path, std::uint64_t, const auto& top,
                    const auto& side) {
                    ++head.roots;
                    head.namesSize += native.size() + 1 + path.size() + 1;
                    visit(top, side, [&](const auto& item) {
                        ++head.records;
                        head.namesSize += side.name(item).size() + 1;
                    });
                });
    if (head.records >= UINT32_MAX || head.namesSize >= UINT32_MAX)
        return QStringLiteral("too many directories for the walk cache");
    if (!addAfterHead(file, tree, old, skip, treeAloneInFile, head))
        return QStringLiteral("the walk cache's directories were miscounted");
    return std::nullopt;
}

}  // namespace

// Reads a body into the nodes of a tree, in parts on all threads, each part whole blocks of its
// checksum: records, roots, names and the skip list's fingerprint; then checks it whole.
class WalkCache::Loader {
public:
    // readAt(offset, into, size) gives `size` bytes of the body from `offset`, false when it
    // cannot; parts call it at once. `checksum` becomes that of the body read.
    template <class ReadAt>
    static std::optional<WalkCache> load(std::uint64_t size, std::string_view skip,
                                         const ReadAt& readAt, std::uint64_t& checksum);

private:
    static bool consistent(WalkCache& cache, const Head& head,
                           const std::vector<StoredRoot>& roots);
};

namespace {

// The bytes a part reads at once: few, so that it sums and converts them while the processor
// still holds them.
constexpr std::size_t kPiece = 64 * 1024;

// A record is read into the place of its node, and made that node there.
static_assert(sizeof(WalkCacheRecord) == sizeof(DirTree::Node) &&
              kPiece % sizeof(WalkCacheRecord) == 0);

// The node record `at` makes; false when following it could loop or leave the cache.
bool toNode(const WalkCacheRecord& r, std::uint64_t at, const Head& head, DirTree::Node* nodes,
            char* names) {
    // Forward only, so that following the records always ends.
    if (r.listed > 1 || r.nameOffset >= head.namesSize ||
        r.childCount > DirTree::Node::kMostChildren ||
        (r.childCount &&
         (r.firstChild <= at || std::uint64_t(r.firstChild) + r.childCount > head.records)))
        return false;
    DirTree::Node& node = *new (&nodes[at]) DirTree::Node;
    node.children = r.childCount ? &nodes[r.firstChild] : nullptr;
    node.stamp = {r.inode, r.changedNs};
    node.childCount = r.childCount;
    node.listed = r.listed;
    node.fromCache = true;
    node.setName(names + r.nameOffset);
    return true;
}

}  // namespace

template <class ReadAt>
std::optional<WalkCache> WalkCache::Loader::load(std::uint64_t size, std::string_view skip,
                                                 const ReadAt& readAt, std::uint64_t& checksum) {
    Head head{};
    if (size < sizeof head || !readAt(0, reinterpret_cast<char*>(&head), sizeof head))
        return std::nullopt;
    const std::uint64_t rest = size - sizeof head;
    if (head.records > rest / sizeof(WalkCacheRecord) || head.roots > rest / sizeof(StoredRoot) ||
        head.records >= UINT32_MAX || head.namesSize >= UINT32_MAX || head.skipSize > rest ||
        head.records * sizeof(WalkCacheRecord) + head.roots * sizeof(StoredRoot) + head.namesSize +
                head.skipSize !=
            rest ||
        head.skipSize != skip.size())
        return std::nullopt;
    // The directories, then their names, in one block where each name lies near its directory;
    // a cache too large for that is not used.
    const std::uint64_t nodeBytes = head.records * sizeof(DirTree::Node);
    if (nodeBytes + head.namesSize > DirTree::Node::kFarthestName)
        return std::nullopt;
    WalkCache cache;
    cache.records_ = head.records;
    cache.namesSize_ = head.namesSize;
    cache.storage_ = std::make_unique_for_overwrite<char[]>(nodeBytes + head.namesSize);
    cache.nodes_ = reinterpret_cast<DirTree::Node*>(cache.storage_.get());
    char* const names = cache.storage_.get() + nodeBytes;
    std::vector<StoredRoot> roots(head.roots);
    std::string fingerprint(head.skipSize, '\0');

    // All the body but its head is read straight into its place, and summed from there.
    const std::uint64_t rootsAt = sizeof head + head.records * sizeof(WalkCacheRecord);
    const std::uint64_t namesAt = rootsAt + head.roots * sizeof(StoredRoot);
    const std::uint64_t skipAt = namesAt + head.namesSize;
    const struct {
        std::uint64_t at;
        char* into;
    } places[] = {{rootsAt, reinterpret_cast<char*>(roots.data())},
                  {namesAt, names},
                  {skipAt, fingerprint.data()},
                  {size, nullptr}};

    const auto loadPart = [&](std::uint64_t from, std::uint64_t to, std::uint64_t* sums) {
        Checksum::Stream sum;
        for (std::uint64_t at = from; at < to;) {
            if (at < sizeof head) {
                const std::uint64_t end = std::min<std::uint64_t>(to, sizeof head);
                sum.add(reinterpret_cast<const char*>(&head) + at, end - at);
                at = end;
            } else if (at < rootsAt) {
                const std::uint64_t end = std::min({to, rootsAt, at + kPiece});
                const std::uint64_t first = (at - sizeof head) / sizeof(WalkCacheRecord);
                char* const into = reinterpret_cast<char*>(&cache.nodes_[first]);
                // Each fresh page faults when first written; here that costs less than inside
                // the read.
                for (std::uint64_t page = 0; page < end - at; page += 4096) into[page] = 0;
                if (!readAt(at, into, end - at))
                    return false;
                sum.add(into, end - at);
                for (std::uint64_t k = 0; k < (end - at) / sizeof(WalkCacheRecord); ++k) {
                    WalkCacheRecord record;
                    std::memcpy(&record, into + k * sizeof record, sizeof record);
                    if (!toNode(record, first + k, head, cache.nodes_, names))
                        return false;
                }
                at = end;
            } else {
                std::size_t p = 0;
                while (at >= places[p + 1].at) ++p;
                const std::uint64_t end = std::min({to, places[p + 1].at, at + kPiece});
                char* const into = places[p].into + (at - places[p].at);
                if (!readAt(at, into, end - at))
                    return false;
                sum.add(into, end - at);
                at = end;
            }
        }
        const std::vector<std::uint64_t> blockSums = sum.blockSums();
        std::copy(blockSums.begin(), blockSums.end(), sums);
        return true;
    };
    const std::uint64_t blocks = (size + Checksum::kBlock - 1) / Checksum::kBlock;
    std::vector<std::uint64_t> sums(blocks);
    const std::size_t parts = partsFor(blocks, 1);
    std::vector<char> sound(parts, 0);
    runParts(parts, [&](std::size_t part) {
        const std::uint64_t first = blocks * part / parts, last = blocks * (part + 1) / parts;
        try {
            sound[part] = loadPart(first * Checksum::kBlock,
                                   std::min(size, last * Checksum::kBlock), &sums[first]);
        } catch (const std::bad_alloc&) {
        }
    });
    if (std::find(sound.begin(), sound.end(), 0) != sound.end() || fingerprint != skip ||
        !consistent(cache, head, roots))
        return std::nullopt;
    checksum = Checksum::combine(sums);
    return cache;
}

// Every name ended within the names, and the records a forest: each root's directories after it,
// each directory but a root the subdirectory of the one directory before it whose block holds it,
// so that the walk, which changes them in place, reaches each directory once.
bool WalkCache::Loader::consistent(WalkCache& cache, const Head& head,
                                   const std::vector<StoredRoot>& roots) {
    const char* names = cache.storage_.get() + head.records * sizeof(DirTree::Node);
    if (head.namesSize > 0 && names[head.namesSize - 1] != '\0')
        return false;
    // In the order of their records, as a check of the records one after the other meets them,
    // so that each part finds the roots among its records by a search.
    std::vector<std::uint64_t> rootRecords;
    for (const StoredRoot& root : roots) {
        if (!rootRecords.empty() && root.record <= rootRecords.back())
            return false;
        rootRecords.push_back(root.record);
    }
    // Checked in parts on all threads: first the names of all but the roots, and how many
    // records the directories of each part hold, which tells each part the first record that no
    // directory before it holds; then whether the part's directories hold just those after it.
    const std::size_t parts = partsFor(head.records, 16384);
    const auto begin = [&](std::size_t part) { return head.records * part / parts; };
    std::vector<char> sound(parts, 1);
    std::vector<std::uint64_t> held(parts, 0);
    runParts(parts, [&](std::size_t part) {
        std::uint64_t count = 0;
        for (std::uint64_t i = begin(part); i < begin(part + 1); ++i) {
            if (!walkableName(cache.nodes_[i].name()) &&
                !std::binary_search(rootRecords.begin(), rootRecords.end(), i)) {
                sound[part] = 0;
                return;
            }
            count += cache.nodes_[i].childCount;
        }
        held[part] = count;
    });
    if (std::find(sound.begin(), sound.end(), 0) != sound.end())
        return false;
    std::vector<std::uint64_t> heldBefore(parts, 0);
    for (std::size_t part = 1; part < parts; ++part)
        heldBefore[part] = heldBefore[part - 1] + held[part - 1];
    const std::size_t rootsWithin =
        std::lower_bound(rootRecords.begin(), rootRecords.end(), head.records) -
        rootRecords.begin();
    // Every root a record, and every record held once or a root.
    if (rootsWithin != roots.size() ||
        heldBefore.back() + held.back() + rootsWithin != head.records)
        return false;
    runParts(parts, [&](std::size_t part) {
        std::size_t nextRoot =
            std::lower_bound(rootRecords.begin(), rootRecords.end(), begin(part)) -
            rootRecords.begin();
        // The first record no directory so far holds, as long as the parts before are sound.
        std::uint64_t nextFree = heldBefore[part] + nextRoot;
        for (std::uint64_t i = begin(part); i < begin(part + 1); ++i) {
            const DirTree::Node& node = cache.nodes_[i];
            if (nextRoot < rootRecords.size() && rootRecords[nextRoot] == i) {
                if (nextFree != i) {
                    sound[part] = 0;
                    return;
                }
                nextFree = i + 1;
                ++nextRoot;
            } else if (i >= nextFree) {
                sound[part] = 0;
                return;
            }
            if (node.childCount) {
                if (std::uint64_t(node.children - cache.nodes_) != nextFree) {
                    sound[part] = 0;
                    return;
                }
                nextFree += node.childCount;
            }
        }
    });
    if (std::find(sound.begin(), sound.end(), 0) != sound.end())
        return false;
    for (const StoredRoot& root : roots) {
        const std::uint64_t pathOffset = std::uint64_t(root.nativeOffset) + root.nativeLength + 1;
        if (!nulEnded(names, head.namesSize, root.nativeOffset, root.nativeLength) ||
            !nulEnded(names, head.namesSize, pathOffset, root.pathLength) || root.inFile > 1)
            return false;
        cache.roots_.push_back({std::string_view(names + root.nativeOffset, root.nativeLength),
                                std::string_view(names + pathOffset, root.pathLength), root.device,
                                root.inFile == 1, &cache.nodes_[root.record]});
    }
    return true;
}

WalkCache::WalkCache() = default;
WalkCache::WalkCache(WalkCache&&) noexcept = default;
WalkCache& WalkCache::operator=(WalkCache&&) noexcept = default;
WalkCache::~WalkCache() = default;

std::optional<WalkCache> WalkCache::parse(std::string_view body, std::string_view skip) {
    std::uint64_t checksum = 0;
    try {
        return Loader::load(
            body.size(), skip,
            [&](std::uint64_t offset, char* into, std::size_t size) {
                if (offset > body.size() || size > body.size() - offset)
                    return false;
                if (size > 0)  // an empty part may have no place
                    std::memcpy(into, body.data() + offset, size);
                return true;
            },
            checksum);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

const WalkCache::Root* WalkCache::claim(std::string_view native) {
    for (Root& root : roots_)
        if (root.native == native && !root.claimed) {
            root.claimed = true;
            return &root;
        }
    return nullptr;
}

QString walkCacheName(const QString& dataFile) {
    return cacheFileOf(dataFile, u".walk");
}

void discardWalkCache(const QString& dataFile) {
    QFile::remove(walkCacheName(dataFile));
}

std::optional<WalkCache> readWalkCache(const QString& dataFile, const DataFileStamp& stamp,
                                       std::string_view skip) {
    CacheFileReader file;
    if (!file.open(nativeName(walkCacheName(dataFile)), kWalk, stamp))
        return std::nullopt;
    try {
        std::uint64_t checksum = 0;
        std::optional<WalkCache> cache = WalkCache::Loader::load(
            file.bodySize(), skip,
            [&](std::uint64_t offset, char* into, std::size_t size) {
                return file.readBodyAt(offset, {into, size});
            },
            checksum);
        if (cache && checksum == file.bodyChecksum())
            return cache;
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

bool WalkCache::provenWhole(const DirTree& tree) const {
    // The roots whose paths the data file holds, and their directories, which lie side by side.
    std::vector<const Root*> held;
    std::uint64_t records = 0;
    for (std::size_t r = 0; r < roots_.size(); ++r) {
        if (!roots_[r].inFile)
            continue;
        held.push_back(&roots_[r]);
        const DirTree::Node* end = r + 1 < roots_.size() ? roots_[r + 1].node : nodes_ + records_;
        records += std::uint64_t(end - roots_[r].node);
    }
    if (held.empty() || tree.dirsProven() != records)
        return false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < tree.rootCount(); ++i) {
        if (!tree.rootOpened(i))
            continue;
        const DirTreeRoot& walked = tree.root(i);
        if (next == held.size() || held[next]->device != tree.rootDevice(i) ||
            held[next]->native !=
                std::string_view(walked.native.constData(), walked.native.size()) ||
            held[next]->path != std::string_view(walked.path.constData(), walked.path.size()))
            return false;
        ++next;
    }
    return next == held.size();
}

WalkCacheWriter::WalkCacheWriter(const QString& dataFile)
    : file_(std::make_unique<CacheFileWriter>(walkCacheName(dataFile))) {}

WalkCacheWriter::~WalkCacheWriter() = default;

std::optional<QString> WalkCacheWriter::writeBody(const DirTree& tree, const WalkCache* old,
                                                  std::string_view skip, bool treeAloneInFile) {
    try {
        failure_ = file_->open();
        if (!failure_)
            failure_ = addBody(*file_, tree, old, skip, treeAloneInFile);
    } catch (const std::bad_alloc&) {
        failure_ = QStringLiteral("not enough memory for the walk cache");
    }
    bodyWritten_ = true;
    return failure_;
}

std::optional<QString> WalkCacheWriter::commit(const DataFileStamp& stamp) {
    if (!bodyWritten_)
        return QStringLiteral("the walk cache has no body");
    if (failure_)
        return failure_;
    return file_->commit(kWalk, stamp);
}

std::optional<QString> writeWalkCache(const QString& dataFile, const DataFileStamp& stamp,
                                      std::string_view skip, const DirTree& tree,
                                      const WalkCache* old) {
    WalkCacheWriter writer(dataFile);
    if (auto failure = writer.writeBody(tree, old, skip, false))
        return failure;
    return writer.commit(stamp);
}

}  // namespace zelkor
