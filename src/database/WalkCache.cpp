#include "database/WalkCache.h"

#include <cstring>
#include <deque>

#include "database/CacheFile.h"
#include "database/DirTree.h"
#include "database/DirTreeNode.h"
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
        return {n.inode, n.changedNs, 0, n.childCount, 0, 0, std::uint16_t(n.listed)};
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

// Each root's directories go breadth first, so that the subdirectories of each lie side by
// side; the names follow in the same order.
class BodyWriter {
public:
    template <class Side>
    void addRoot(std::string_view native, std::uint64_t device, const typename Side::Item& top,
                 const Side& side) {
        roots_.push_back({native, device, records_});
        visit(top, side, [&](const auto& item) {
            records_ += 1;
            namesSize_ += side.name(item).size() + 1;
        });
        namesSize_ += native.size() + 1;
    }

    // Writes what addRoot() counted; the sources are visited again in the same order.
    template <class Emit>
    void write(std::string_view skip, Emit&& emitEveryRoot) {
        const Head head{records_, roots_.size(), namesSize_, skip.size()};
        out_.reserve(sizeof head + records_ * sizeof(WalkCacheRecord) +
                     roots_.size() * sizeof(StoredRoot) + namesSize_ + skip.size());
        write(&head, sizeof head);
        nextIndex_ = 0;
        nameOffset_ = 0;
        emitEveryRoot([&](const auto& top, const auto& side) { writeRecords(top, side); });
        for (const Root& root : roots_) {
            const StoredRoot stored{root.device, std::uint32_t(root.record),
                                    std::uint32_t(nameOffset_), std::uint32_t(root.native.size()),
                                    0};
            write(&stored, sizeof stored);
            nameOffset_ += root.native.size() + 1;
        }
        emitEveryRoot([&](const auto& top, const auto& side) {
            visit(top, side, [&](const auto& item) {
                out_.append(side.name(item));
                out_.push_back('\0');
            });
        });
        for (const Root& root : roots_) {
            out_.append(root.native);
            out_.push_back('\0');
        }
        out_.append(skip);
    }

    std::uint64_t records() const { return records_; }
    const std::string& body() const { return out_; }

private:
    struct Root {
        std::string_view native;
        std::uint64_t device;
        std::uint64_t record;
    };

    template <class Side, class Visit>
    static void visit(const typename Side::Item& top, const Side& side, Visit&& onItem) {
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

    void write(const void* data, std::size_t size) {
        out_.append(static_cast<const char*>(data), size);
    }

    template <class Side>
    void writeRecords(const typename Side::Item& top, const Side& side) {
        std::uint64_t nextFree = nextIndex_ + 1;
        visit(top, side, [&](const auto& item) {
            WalkCacheRecord record = side.record(item);
            record.firstChild = record.childCount ? std::uint32_t(nextFree) : 0;
            nextFree += record.childCount;
            record.nameOffset = std::uint32_t(nameOffset_);
            record.nameLength = std::uint16_t(side.name(item).size());
            nameOffset_ += record.nameLength + 1;
            write(&record, sizeof record);
            ++nextIndex_;
        });
    }

    std::vector<Root> roots_;
    std::string out_;
    std::uint64_t records_ = 0;
    std::uint64_t namesSize_ = 0;
    std::uint64_t nextIndex_ = 0;
    std::uint64_t nameOffset_ = 0;
};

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

    std::uint64_t children = 0;
    for (std::uint64_t i = 0; i < head.records; ++i) {
        const WalkCacheRecord& r = cache.records_[i];
        if (r.listed > 1 || !nulEnded(names, head.namesSize, r.nameOffset, r.nameLength))
            return std::nullopt;
        children += r.childCount;
        // Forward only, so that following the records always ends.
        if (r.childCount &&
            (r.firstChild <= i || std::uint64_t(r.firstChild) + r.childCount > head.records))
            return std::nullopt;
    }
    if (children > head.records)
        return std::nullopt;
    for (std::uint64_t i = 0; i < head.records; ++i) {
        const WalkCacheRecord& r = cache.records_[i];
        for (std::uint32_t k = 0; k < r.childCount; ++k) {
            const WalkCacheRecord& child = cache.records_[r.firstChild + k];
            if (!walkableName(names + child.nameOffset, child.nameLength))
                return std::nullopt;
        }
    }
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

std::optional<QString> writeWalkCache(const QString& dataFile, const DataFileStamp& stamp,
                                      std::string_view skip, const DirTree& tree,
                                      const WalkCache* old) {
    const TreeSide treeSide;
    std::vector<std::size_t> walked;
    for (std::size_t i = 0; i < tree.rootCount(); ++i)
        if (tree.rootOpened(i))
            walked.push_back(i);
    auto isWalked = [&](const WalkCache::Root& root) {
        for (std::size_t i : walked)
            if (std::string_view(tree.root(i).native.constData(), tree.root(i).native.size()) ==
                root.native)
                return true;
        return false;
    };
    auto everyRoot = [&](auto&& onRoot) {
        for (std::size_t i : walked) onRoot(i, tree.rootNode(i), treeSide);
        if (!old)
            return;
        const CacheSide cacheSide{*old};
        for (const WalkCache::Root& root : old->roots())
            if (!isWalked(root))
                onRoot(root, *root.record, cacheSide);
    };

    BodyWriter body;
    everyRoot([&](const auto& key, const auto& top, const auto& side) {
        if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::size_t>)
            body.addRoot(
                std::string_view(tree.root(key).native.constData(), tree.root(key).native.size()),
                tree.rootDevice(key), top, side);
        else
            body.addRoot(key.native, key.device, top, side);
    });
    if (body.records() >= UINT32_MAX)
        return QStringLiteral("too many directories for the walk cache");
    body.write(skip, [&](auto&& each) {
        everyRoot([&](const auto&, const auto& top, const auto& side) { each(top, side); });
    });
    return writeCacheFile(walkCacheName(dataFile), kWalk, stamp,
                          {std::span(body.body().data(), body.body().size())});
}

}  // namespace zelkor
