#include "database/WalkCache.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <deque>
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

// A name the walk could have found: one component, not hidden, storable in a data-file line.
bool walkableName(const char* name, std::size_t length) {
    if (length == 0 || name[0] == '.')
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = name[i];
        if (c == '/' || c == '"' || c == '\\' || c == '\r' || c == '\n')
            return false;
    }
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

// Reads a body in order, a piece at a time, into the nodes of a tree: records, roots, names
// and the skip list's fingerprint; then checks it whole.
class WalkCache::Loader {
public:
    // read(into, size) gives the body's next bytes, false when it cannot.
    template <class Read>
    static std::optional<WalkCache> load(std::uint64_t size, std::string_view skip, Read&& read);

private:
    static bool consistent(WalkCache& cache, const Head& head,
                           const std::vector<StoredRoot>& roots);
};

template <class Read>
std::optional<WalkCache> WalkCache::Loader::load(std::uint64_t size, std::string_view skip,
                                                 Read&& read) {
    Head head{};
    if (size < sizeof head || !read(reinterpret_cast<char*>(&head), sizeof head))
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
    constexpr std::size_t kPiece = 2048;
    WalkCacheRecord piece[kPiece];
    for (std::uint64_t at = 0; at < head.records;) {
        const std::size_t count = std::min<std::uint64_t>(kPiece, head.records - at);
        if (!read(reinterpret_cast<char*>(piece), count * sizeof(WalkCacheRecord)))
            return std::nullopt;
        for (std::size_t k = 0; k < count; ++k, ++at) {
            const WalkCacheRecord& r = piece[k];
            // Forward only, so that following the records always ends.
            if (r.listed > 1 || r.nameOffset >= head.namesSize ||
                r.childCount > DirTree::Node::kMostChildren ||
                (r.childCount &&
                 (r.firstChild <= at || std::uint64_t(r.firstChild) + r.childCount > head.records)))
                return std::nullopt;
            DirTree::Node& node = *new (&cache.nodes_[at]) DirTree::Node;
            node.children = r.childCount ? &cache.nodes_[r.firstChild] : nullptr;
            node.stamp = {r.inode, r.changedNs};
            node.childCount = r.childCount;
            node.listed = r.listed;
            node.fromCache = true;
            node.setName(names + r.nameOffset);
        }
    }
    std::vector<StoredRoot> roots(head.roots);
    std::string fingerprint(head.skipSize, '\0');
    if (!read(reinterpret_cast<char*>(roots.data()), roots.size() * sizeof(StoredRoot)) ||
        !read(names, head.namesSize) || !read(fingerprint.data(), fingerprint.size()) ||
        fingerprint != skip || !consistent(cache, head, roots))
        return std::nullopt;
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
    std::vector<std::uint64_t> rootRecords;
    for (const StoredRoot& root : roots) rootRecords.push_back(root.record);
    // The names of all but the roots are checked in parts on all threads.
    const std::size_t parts = partsFor(head.records, 16384);
    std::vector<char> sound(parts, 1);
    runParts(parts, [&](std::size_t part) {
        for (std::uint64_t i = head.records * part / parts; i < head.records * (part + 1) / parts;
             ++i) {
            const std::string_view name = cache.nodes_[i].nameView();
            if (!walkableName(name.data(), name.size()) &&
                std::find(rootRecords.begin(), rootRecords.end(), i) == rootRecords.end()) {
                sound[part] = 0;
                return;
            }
        }
    });
    if (std::find(sound.begin(), sound.end(), 0) != sound.end())
        return false;
    std::uint64_t nextFree = 0;  // the first record no directory so far holds
    std::size_t nextRoot = 0;
    for (std::uint64_t i = 0; i < head.records; ++i) {
        const DirTree::Node& node = cache.nodes_[i];
        if (nextRoot < roots.size() && rootRecords[nextRoot] == i) {
            if (nextFree != i)
                return false;
            nextFree = i + 1;
            ++nextRoot;
        } else if (i >= nextFree) {
            return false;
        }
        if (node.childCount) {
            if (node.children != &cache.nodes_[nextFree])
                return false;
            nextFree += node.childCount;
        }
    }
    if (nextRoot != roots.size() || nextFree != head.records)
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
    std::size_t at = 0;
    try {
        return Loader::load(body.size(), skip, [&](char* into, std::size_t size) {
            if (size > body.size() - at)
                return false;
            if (size > 0)  // an empty part may have no place
                std::memcpy(into, body.data() + at, size);
            at += size;
            return true;
        });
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
        std::optional<WalkCache> cache = WalkCache::Loader::load(
            file.bodySize(), skip,
            [&](char* into, std::size_t size) { return file.readNext(into, size); });
        if (cache && file.readWhole())
            return cache;
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

bool WalkCache::provenWhole(const DirTree& tree) const {
    if (tree.dirsProven() != records_)
        return false;
    for (const Root& root : roots_)
        if (!root.inFile)
            return false;
    std::size_t next = 0;
    for (std::size_t i = 0; i < tree.rootCount(); ++i) {
        if (!tree.rootOpened(i))
            continue;
        const DirTreeRoot& walked = tree.root(i);
        if (next == roots_.size() || roots_[next].device != tree.rootDevice(i) ||
            roots_[next].native !=
                std::string_view(walked.native.constData(), walked.native.size()) ||
            roots_[next].path != std::string_view(walked.path.constData(), walked.path.size()))
            return false;
        ++next;
    }
    return next == roots_.size();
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
