#include "database/WalkCache.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "database/CacheFile.h"
#include "database/DirTree.h"
#include "database/DirTreeNode.h"
#include "platform/FileNames.h"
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
// side; the names go to their pool as they come.
class BodyWriter {
public:
    template <class Side>
    void addRoot(std::string_view native, std::uint64_t device, const typename Side::Item& top,
                 const Side& side) {
        // Counted first, so that each part is allocated once, at its size.
        std::size_t records = 0, nameBytes = native.size() + 1;
        visit(top, side, [&](const auto& item) {
            ++records;
            nameBytes += side.name(item).size() + 1;
        });
        records_.reserve(records_.size() + records * sizeof(WalkCacheRecord));
        names_.reserve(names_.size() + nameBytes);
        roots_.push_back({device, std::uint32_t(count_), std::uint32_t(names_.size()),
                          std::uint32_t(native.size()), 0});
        append(names_, native);
        std::uint64_t nextFree = count_ + 1;
        visit(top, side, [&](const auto& item) {
            WalkCacheRecord record = side.record(item);
            record.firstChild = record.childCount ? std::uint32_t(nextFree) : 0;
            nextFree += record.childCount;
            const std::string_view name = side.name(item);
            record.nameOffset = std::uint32_t(names_.size());
            record.nameLength = std::uint16_t(name.size());
            append(names_, name);
            const auto* bytes = reinterpret_cast<const char*>(&record);
            records_.insert(records_.end(), bytes, bytes + sizeof record);
            ++count_;
        });
    }

    std::uint64_t records() const { return count_; }
    std::uint64_t namesSize() const { return names_.size(); }

    std::optional<QString> write(const QString& fileName, const DataFileStamp& stamp,
                                 std::string_view skip) const {
        const Head head{count_, roots_.size(), names_.size(), skip.size()};
        return writeCacheFile(
            fileName, kWalk, stamp,
            {std::span(reinterpret_cast<const char*>(&head), sizeof head),
             std::span(records_.data(), records_.size()), bytesOf(std::span(roots_)),
             std::span(names_.data(), names_.size()), std::span(skip.data(), skip.size())});
    }

private:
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

    static void append(std::vector<char>& names, std::string_view name) {
        names.insert(names.end(), name.begin(), name.end());
        names.push_back('\0');
    }

    // Vectors: a reserve gives exactly the room asked for.
    std::vector<StoredRoot> roots_;
    std::vector<char> records_;
    std::vector<char> names_;
    std::uint64_t count_ = 0;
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
    if (!file.open(nativeName(walkCacheName(dataFile)), kWalk, stamp) ||
        file.bodySize() > SIZE_MAX / 2)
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

class WalkCacheBody::Parts : public BodyWriter {};

WalkCacheBody::WalkCacheBody(const DirTree& tree, const WalkCache* old)
    : parts_(std::make_unique<Parts>()) {
    std::vector<std::string_view> walked;
    for (std::size_t i = 0; i < tree.rootCount(); ++i) {
        if (!tree.rootOpened(i))
            continue;
        const QByteArray& native = tree.root(i).native;
        walked.emplace_back(native.constData(), native.size());
        parts_->addRoot(walked.back(), tree.rootDevice(i), tree.rootNode(i), TreeSide{});
    }
    // The roots this walk did not reach keep what the last one found.
    if (old) {
        for (const WalkCache::Root& root : old->roots())
            if (std::find(walked.begin(), walked.end(), root.native) == walked.end())
                parts_->addRoot(root.native, root.device, *root.record, CacheSide{*old});
    }
}

WalkCacheBody::~WalkCacheBody() = default;
WalkCacheBody::WalkCacheBody(WalkCacheBody&&) noexcept = default;

std::optional<QString> WalkCacheBody::write(const QString& dataFile, const DataFileStamp& stamp,
                                            std::string_view skip) const {
    if (parts_->records() >= UINT32_MAX || parts_->namesSize() >= UINT32_MAX)
        return QStringLiteral("too many directories for the walk cache");
    return parts_->write(walkCacheName(dataFile), stamp, skip);
}

std::optional<QString> writeWalkCache(const QString& dataFile, const DataFileStamp& stamp,
                                      std::string_view skip, const DirTree& tree,
                                      const WalkCache* old) {
    return WalkCacheBody(tree, old).write(dataFile, stamp, skip);
}

}  // namespace zelkor
