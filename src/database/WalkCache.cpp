#include "database/WalkCache.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "database/CacheFile.h"
#include "database/DirTree.h"
#include "database/DirTreeNode.h"
#include "database/Parallel.h"
#include "platform/ProgramFolder.h"

namespace zelkor {

namespace {

constexpr CacheKind kWalk = {'Z', 'L', 'K', 'W', 'A', 'L', 'K', '1'};

// The body: this head, the records, the roots, the names, each ended by a NUL, and the skip
// list's fingerprint.
struct Head {
    std::uint64_t records;
    std::uint64_t roots;
    std::uint64_t namesSize;
    std::uint64_t skipSize;
};

struct StoredRoot {
    std::uint64_t device;
    std::uint32_t record;
    std::uint32_t nativeOffset;
    std::uint32_t nativeLength;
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

// What a directory of either source gives the writer.
struct TreeSide {
    using Item = DirTree::Node;
    static const Item* children(const Item& n) { return n.children; }
    static std::uint32_t childCount(const Item& n) { return n.childCount; }
    static std::string_view name(const Item& n) { return {n.name, n.nameLength}; }
    static WalkCacheRecord record(const Item& n) {
        const DirTree::Node::Stamp stamp = n.stamped ? n.stamp : DirTree::Node::Stamp{0, 0};
        return {stamp.inode, stamp.changedNs, 0, n.childCount, 0, 0, std::uint16_t(n.listed)};
    }
};

struct CacheSide {
    using Item = WalkCacheRecord;
    const WalkCache& cache;
    const Item* children(const Item& r) const { return cache.children(r); }
    static std::uint32_t childCount(const Item& r) { return r.childCount; }
    std::string_view name(const Item& r) const { return {cache.name(r), r.nameLength}; }
    static WalkCacheRecord record(const Item& r) {
        return {r.inode, r.changedNs, 0, r.childCount, 0, 0, r.listed};
    }
};

// Calls add(native, device, top, side) for each root of a new cache: those the tree walked, then
// those of the old cache it did not reach, which keep what the last walk found.
template <class Add>
void forEachRoot(const DirTree& tree, const WalkCache* old, Add&& add) {
    std::vector<std::string_view> walked;
    for (std::size_t i = 0; i < tree.rootCount(); ++i) {
        if (!tree.rootOpened(i))
            continue;
        const QByteArray& native = tree.root(i).native;
        walked.emplace_back(native.constData(), native.size());
        add(walked.back(), tree.rootDevice(i), tree.rootNode(i), TreeSide{});
    }
    if (!old)
        return;
    for (const WalkCache::Root& root : old->roots())
        if (std::find(walked.begin(), walked.end(), root.native) == walked.end())
            add(root.native, root.device, *root.record, CacheSide{*old});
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

template <class T>
void addValue(CacheFileWriter& file, const T& value) {
    file.add({reinterpret_cast<const char*>(&value), sizeof value});
}

void addName(CacheFileWriter& file, std::string_view name) {
    static constexpr char kEnd = '\0';
    file.add(name);
    file.add({&kEnd, 1});
}

// The body in the order it is stored, part by part: the sizes of the parts are counted first,
// and each part is gone through once more while it is written.
std::optional<QString> addBody(CacheFileWriter& file, const DirTree& tree, const WalkCache* old,
                               std::string_view skip) {
    std::vector<StoredRoot> roots;
    std::uint64_t records = 0, namesSize = 0;
    forEachRoot(
        tree, old,
        [&](std::string_view native, std::uint64_t device, const auto& top, const auto& side) {
            roots.push_back({device, std::uint32_t(records), std::uint32_t(namesSize),
                             std::uint32_t(native.size()), 0});
            namesSize += native.size() + 1;
            visit(top, side, [&](const auto& item) {
                ++records;
                namesSize += side.name(item).size() + 1;
            });
        });
    if (records >= UINT32_MAX || namesSize >= UINT32_MAX)
        return QStringLiteral("too many directories for the walk cache");
    addValue(file, Head{records, roots.size(), namesSize, skip.size()});
    std::uint64_t count = 0, nameOffset = 0;
    forEachRoot(tree, old,
                [&](std::string_view native, std::uint64_t, const auto& top, const auto& side) {
                    nameOffset += native.size() + 1;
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
    file.add(bytesOf(std::span<const StoredRoot>(roots)));
    forEachRoot(tree, old,
                [&](std::string_view native, std::uint64_t, const auto& top, const auto& side) {
                    addName(file, native);
                    visit(top, side, [&](const auto& item) { addName(file, side.name(item)); });
                });
    file.add(skip);
    return std::nullopt;
}

}  // namespace

std::optional<WalkCache> WalkCache::parse(std::vector<std::uint64_t> words, std::size_t size,
                                          std::string_view skip) {
    if (size > words.size() * sizeof(std::uint64_t))
        return std::nullopt;
    const std::string_view body(reinterpret_cast<const char*>(words.data()), size);
    Head head{};
    if (body.size() < sizeof head)
        return std::nullopt;
    std::memcpy(&head, body.data(), sizeof head);
    const std::uint64_t rest = body.size() - sizeof head;
    if (head.records > rest / sizeof(WalkCacheRecord) || head.roots > rest / sizeof(StoredRoot) ||
        head.records >= UINT32_MAX || head.namesSize >= UINT32_MAX || head.skipSize > rest ||
        head.records * sizeof(WalkCacheRecord) + head.roots * sizeof(StoredRoot) + head.namesSize +
                head.skipSize !=
            rest ||
        body.substr(body.size() - head.skipSize) != skip)
        return std::nullopt;
    WalkCache cache;
    const char* at = body.data() + sizeof head;
    cache.records_ = reinterpret_cast<const WalkCacheRecord*>(at);
    const auto* roots =
        reinterpret_cast<const StoredRoot*>(at + head.records * sizeof(WalkCacheRecord));
    cache.names_ = at + head.records * sizeof(WalkCacheRecord) + head.roots * sizeof(StoredRoot);
    const char* names = cache.names_;

    // Checked in parts on all threads; the children's names once every record is known sound.
    const std::size_t parts = partsFor(head.records, 16384);
    std::vector<std::uint64_t> children(parts, 0);
    std::vector<char> sound(parts, 1);
    const auto range = [&](std::size_t part) {
        return std::pair(head.records * part / parts, head.records * (part + 1) / parts);
    };
    runParts(parts, [&](std::size_t part) {
        for (auto [i, end] = range(part); i < end; ++i) {
            const WalkCacheRecord& r = cache.records_[i];
            if (r.listed > 1 || !nulEnded(names, head.namesSize, r.nameOffset, r.nameLength) ||
                // Forward only, so that following the records always ends.
                (r.childCount && (r.firstChild <= i ||
                                  std::uint64_t(r.firstChild) + r.childCount > head.records))) {
                sound[part] = 0;
                return;
            }
            children[part] += r.childCount;
        }
    });
    std::uint64_t allChildren = 0;
    for (std::size_t part = 0; part < parts; ++part) allChildren += children[part];
    if (std::find(sound.begin(), sound.end(), 0) != sound.end() || allChildren > head.records)
        return std::nullopt;
    runParts(parts, [&](std::size_t part) {
        for (auto [i, end] = range(part); i < end; ++i) {
            const WalkCacheRecord& r = cache.records_[i];
            for (std::uint32_t k = 0; k < r.childCount; ++k) {
                const WalkCacheRecord& child = cache.records_[r.firstChild + k];
                if (!walkableName(names + child.nameOffset, child.nameLength)) {
                    sound[part] = 0;
                    return;
                }
            }
        }
    });
    if (std::find(sound.begin(), sound.end(), 0) != sound.end())
        return std::nullopt;
    for (std::uint64_t i = 0; i < head.roots; ++i) {
        StoredRoot root;
        std::memcpy(&root, &roots[i], sizeof root);
        if (root.record >= head.records ||
            !nulEnded(names, head.namesSize, root.nativeOffset, root.nativeLength))
            return std::nullopt;
        cache.roots_.push_back({std::string_view(names + root.nativeOffset, root.nativeLength),
                                root.device, &cache.records_[root.record]});
    }
    cache.body_ = std::move(words);  // the views stay: a vector's buffer moves along
    return cache;
}

const WalkCacheRecord* WalkCache::root(std::string_view native, std::uint64_t device) const {
    for (const Root& root : roots_)
        if (root.native == native && root.device == device)
            return root.record;
    return nullptr;
}

QString walkCacheName(const QString& dataFile) {
    return cacheFileOf(dataFile, u".walk");
}

std::optional<WalkCache> readWalkCache(const QString& dataFile, const DataFileStamp& stamp,
                                       std::string_view skip) {
    CacheFileReader file;
    if (!file.open(walkCacheName(dataFile), kWalk, stamp) || file.bodySize() > SIZE_MAX / 2)
        return std::nullopt;
    const std::size_t size = file.bodySize();
    std::vector<std::uint64_t> words;
    try {
        words.resize((size + 7) / 8);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!file.readBody({std::span(reinterpret_cast<char*>(words.data()), size)}))
        return std::nullopt;
    return WalkCache::parse(std::move(words), size, skip);
}

WalkCacheWriter::WalkCacheWriter(const QString& dataFile)
    : file_(std::make_unique<CacheFileWriter>(walkCacheName(dataFile))) {}

WalkCacheWriter::~WalkCacheWriter() = default;

std::optional<QString> WalkCacheWriter::writeBody(const DirTree& tree, const WalkCache* old,
                                                  std::string_view skip) {
    try {
        failure_ = file_->open();
        if (!failure_)
            failure_ = addBody(*file_, tree, old, skip);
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
    if (auto failure = writer.writeBody(tree, old, skip))
        return failure;
    return writer.commit(stamp);
}

}  // namespace zelkor
