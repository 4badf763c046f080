#include "database/WalkCache.h"

#include <cstring>
#include <deque>

#include "database/CacheFiles.h"
#include "database/DirTree.h"
#include "database/DirTreeNode.h"

namespace zelkor {

namespace {

constexpr FramedCacheWriter::Magic kMagic = {'Z', 'L', 'K', 'W', 'A', 'L', 'K', '1'};

// The body: this head, the records, the roots, then the names, each ended by a NUL.
struct Head {
    std::uint64_t records;
    std::uint64_t roots;
    std::uint64_t namesSize;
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
    void write(FramedCacheWriter& out, Emit&& emitEveryRoot) {
        const Head head{records_, roots_.size(), namesSize_};
        out.write(&head, sizeof head);
        nextIndex_ = 0;
        nameOffset_ = 0;
        emitEveryRoot([&](const auto& top, const auto& side) { writeRecords(out, top, side); });
        for (const Root& root : roots_) {
            const StoredRoot stored{root.device, std::uint32_t(root.record),
                                    std::uint32_t(nameOffset_), std::uint32_t(root.native.size()),
                                    0};
            out.write(&stored, sizeof stored);
            nameOffset_ += root.native.size() + 1;
        }
        emitEveryRoot([&](const auto& top, const auto& side) {
            visit(top, side, [&](const auto& item) {
                const std::string_view name = side.name(item);
                out.write(name.data(), name.size());
                out.write("", 1);
            });
        });
        for (const Root& root : roots_) {
            out.write(root.native.data(), root.native.size());
            out.write("", 1);
        }
    }

    std::uint64_t records() const { return records_; }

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

    template <class Side>
    void writeRecords(FramedCacheWriter& out, const typename Side::Item& top, const Side& side) {
        std::uint64_t nextFree = nextIndex_ + 1;
        visit(top, side, [&](const auto& item) {
            WalkCacheRecord record = side.record(item);
            record.firstChild = record.childCount ? std::uint32_t(nextFree) : 0;
            nextFree += record.childCount;
            record.nameOffset = std::uint32_t(nameOffset_);
            record.nameLength = std::uint16_t(side.name(item).size());
            nameOffset_ += record.nameLength + 1;
            out.write(&record, sizeof record);
            ++nextIndex_;
        });
    }

    std::vector<Root> roots_;
    std::uint64_t records_ = 0;
    std::uint64_t namesSize_ = 0;
    std::uint64_t nextIndex_ = 0;
    std::uint64_t nameOffset_ = 0;
};

}  // namespace

std::optional<WalkCache> WalkCache::parse(FramedCache bytes) {
    const std::string_view body = bytes.body();
    Head head{};
    if (body.size() < sizeof head)
        return std::nullopt;
    std::memcpy(&head, body.data(), sizeof head);
    const std::uint64_t rest = body.size() - sizeof head;
    if (head.records > rest / sizeof(WalkCacheRecord) || head.roots > rest / sizeof(StoredRoot) ||
        head.records >= UINT32_MAX || head.namesSize >= UINT32_MAX ||
        head.records * sizeof(WalkCacheRecord) + head.roots * sizeof(StoredRoot) + head.namesSize !=
            rest)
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
    cache.bytes_ = std::move(bytes);  // the views stay: a string's buffer moves along
    return cache;
}

const WalkCacheRecord* WalkCache::root(std::string_view native, std::uint64_t device) const {
    for (const Root& root : roots_)
        if (root.native == native && root.device == device)
            return root.record;
    return nullptr;
}

QString walkCacheName(const QString& dataFile) {
    return cacheFileName(dataFile, QStringLiteral(".walk"));
}

std::optional<WalkCache> readWalkCache(const QString& dataFile, const DataFileStamp& stamp) {
    std::optional<FramedCache> bytes = readFramedCache(walkCacheName(dataFile), kMagic, stamp);
    if (!bytes)
        return std::nullopt;
    return WalkCache::parse(std::move(*bytes));
}

std::optional<QString> writeWalkCache(const QString& dataFile, const DataFileStamp& stamp,
                                      const DirTree& tree, const WalkCache* old) {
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
    FramedCacheWriter out(walkCacheName(dataFile), kMagic, stamp);
    if (auto failure = out.open())
        return failure;
    body.write(out, [&](auto&& each) {
        everyRoot([&](const auto&, const auto& top, const auto& side) { each(top, side); });
    });
    return out.commit();
}

}  // namespace zelkor
