#include "database/DirTree.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "database/ChangeTime.h"
#include "database/DirTreeNode.h"
#include "database/SkipList.h"
#include "database/WalkCache.h"
#include "database/WalkPool.h"
#include "platform/DirectoryReader.h"
#include "platform/ThreadTime.h"

namespace zelkor {

namespace {

using Node = DirTree::Node;

// A data-file line is a path between double quotes, its names joined by backslashes and ended
// by CR LF; a name holding one of these bytes cannot be stored, nor anything below it.
bool storable(const char* name, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        char c = name[i];
        if (c == '"' || c == '\\' || c == '\r' || c == '\n')
            return false;
    }
    return true;
}

// Opening a directory costs about as much as this many names looked up.
constexpr std::size_t kAnchorWorth = 16;

// How many directories a worker walks between looks at whether it waits for the file system,
// and how long off the processor meanwhile tells that it does.
constexpr std::size_t kPaceEvery = 256;
constexpr std::int64_t kWaitedForFiles = 10'000'000;

// Well within the longest path the system takes.
constexpr std::size_t kLongestRelativePath = 3000;

// Bump allocation for the names and nodes one worker finds; freed all at once with the tree.
class Arena {
public:
    void* allocate(std::size_t bytes, std::size_t align) {
        if (bytes > kBlockSize / 4) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
            return blocks_.back().get();
        }
        std::size_t pad = -reinterpret_cast<std::uintptr_t>(cursor_) & (align - 1);
        if (pad + bytes > left_) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            cursor_ = blocks_.back().get();
            left_ = kBlockSize;
            pad = 0;
        }
        char* at = cursor_ + pad;
        cursor_ = at + bytes;
        left_ -= pad + bytes;
        return at;
    }

private:
    static constexpr std::size_t kBlockSize = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cursor_ = nullptr;
    std::size_t left_ = 0;
};

// A worker's share of a count the tree keeps, added to it now and then rather than at every
// directory, so that the workers do not contend for it.
class Tally {
public:
    explicit Tally(std::atomic<std::uint64_t>& total) : total_(total) {}
    void add(std::uint64_t count) {
        if ((own_ += count) >= kStep)
            flush();
    }
    void flush() { total_.fetch_add(std::exchange(own_, 0), std::memory_order_relaxed); }

private:
    static constexpr std::uint64_t kStep = 4096;
    std::atomic<std::uint64_t>& total_;
    std::uint64_t own_ = 0;
};

// Who has a name among the subdirectories a directory had at the last walk.
class CachedNames {
public:
    CachedNames(const Node* first, std::uint32_t count) : first_(first), count_(count) {
        if (count_ > kLinear) {
            byName_.reserve(count_);
            for (std::uint32_t i = 0; i < count_; ++i)
                byName_.emplace(first_[i].nameView(), &first_[i]);
        }
    }
    const Node* find(std::string_view name) const {
        if (count_ > kLinear) {
            const auto it = byName_.find(name);
            return it == byName_.end() ? nullptr : it->second;
        }
        for (std::uint32_t i = 0; i < count_; ++i)
            if (first_[i].nameView() == name)
                return &first_[i];
        return nullptr;
    }

private:
    static constexpr std::uint32_t kLinear = 16;
    const Node* first_;
    std::uint32_t count_;
    std::unordered_map<std::string_view, const Node*> byName_;
};

// The threads a walk's workers run on, beside the caller's: one for each processor from the
// start, and the held ones once a worker calls for them, started by that worker.
class WalkThreads {
public:
    WalkThreads(std::vector<std::unique_ptr<DirTree::Worker>>& workers, WalkPool& pool,
                unsigned running)
        : workers_(workers), pool_(pool), running_(running) {}
    ~WalkThreads() { join(); }

    // Workers [from, to) on threads of their own; those that cannot be started are not
    // waited for.
    void start(unsigned from, unsigned to);
    void callHeld() {
        if (const unsigned count = pool_.callHeld())
            start(running_, running_ + count);
    }
    void join();

private:
    std::vector<std::unique_ptr<DirTree::Worker>>& workers_;
    WalkPool& pool_;
    const unsigned running_;
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

}  // namespace

// Walks the subtrees it takes from the pool, depth first with an explicit stack. A directory is
// listed whole before any of its subdirectories is opened.
class DirTree::Worker {
public:
    Worker(DirTree& tree, WalkPool& pool, WalkThreads& threads, std::size_t openBudget,
           std::int64_t startNs)
        : tree_(tree),
          pool_(pool),
          threads_(threads),
          logged_(tree.dirsLogged_),
          read_(tree.dirsRead_),
          proven_(tree.dirsProven_),
          openBudget_(std::max<std::size_t>(openBudget, 2)),
          skip_(tree.skip_ && !tree.skip_->empty() ? tree.skip_ : nullptr),
          startNs_(startNs) {}

    // Walks until the pool is empty; a failure (out of memory) stops the whole walk and is
    // kept for the caller. A worker on a thread of its own opens and closes in a descriptor
    // table of its own.
    void run(bool ownThread) {
        if (ownThread)
            pool_.passage().ownTable(tree_.rootAnchors_);
        try {
            DirectoryReader reader;
            reader_ = &reader;
            WalkTask task;
            while (pool_.take(task)) walkTask(task);
        } catch (...) {
            failure_ = std::current_exception();
            for (Frame& frame : stack_) release(frame);
            for (ProvingFrame& frame : proving_) DirectoryReader::close(frame.fd);
            dropWayBack();
            pool_.stop();
        }
        reader_ = nullptr;
        logged_.flush();
        read_.flush();
        proven_.flush();
        std::vector<Frame>().swap(stack_);
        std::vector<ProvingFrame>().swap(proving_);
        std::vector<Pending>().swap(pending_);
        std::vector<bool>().swap(kept_);
        std::string().swap(pendingNames_);
    }

    std::exception_ptr failure() const { return failure_; }

    // A root whose stamp still holds becomes the anchor of the cache's directories below it:
    // opened here, before the workers make their descriptor tables, so that every worker tells
    // them by their paths from it. False when the root is to be listed as usual.
    static bool anchorRoot(DirTree& tree, std::size_t i, WalkPool& pool) {
        const CachedRoot cached = tree.rootCached_[i];
        if (!cached.node || !cached.node->listed)
            return false;
        const DirectoryReader::Opened root =
            DirectoryReader::openRoot(tree.roots_[i].native.constData());
        DirectoryReader::Stamp stamp;
        if (root.fd < 0 || root.device != cached.device ||
            !DirectoryReader::stampOf(root.fd, stamp) || stamp.inode != cached.node->stamp.inode ||
            stamp.changedNs != cached.node->stamp.changedNs) {
            DirectoryReader::close(root.fd);
            return false;
        }
        tree.rootOpened_[i] = true;
        tree.rootDevices_[i] = root.device;
        tree.rootAnchors_[i] = root.fd;
        Node& node = tree.rootNodes_[i];
        node = *cached.node;
        node.nameOffset = 0;
        node.fromCache = false;
        tree.dirsLogged_.fetch_add(node.childCount, std::memory_order_relaxed);
        tree.dirsProven_.fetch_add(1, std::memory_order_relaxed);
        if (node.childCount)
            pool.give(WalkTask{-1, root.device, DirectoryReader::mountOf(root.fd), node.children,
                               kNoRoot, i, "", node.childCount});
        return true;
    }

private:
    // A directory being walked: its descriptor (-1 when not kept open), the children left, and
    // its inode once its descriptor was closed to make room.
    struct Frame {
        int fd;
        Node* self;
        Node* next;
        Node* end;
        std::uint64_t inode = 0;
        bool unopened = false;  // its subdirectories came from the cache without opening it
    };
    // The descriptor of the deepest directory left on the way up, from which an ancestor
    // whose descriptor was closed is reached again through "..".
    struct WayBack {
        int fd = -1;
        std::size_t level = 0;
    };

    // A cached directory below an anchored root, in the order of the walk.
    struct ProvingFrame {
        Node* next;
        Node* end;
        std::size_t base;   // the length of the parent's path in path_, with its slash
        std::size_t names;  // in its children's paths from the nearest lookup anchor
        int fd = -1;        // the parent, opened as the lookup anchor of what lies below it
    };

    // Proves directories of the cache, and then the cache's directories below them, each with
    // one stat by its path from the root's descriptor, or from a proven directory above it
    // opened to shorten the paths, for as long as their stamps hold. One whose stamp does not
    // hold is opened by its path and listed again.
    void proveTask(const WalkTask& task) {
        device_ = task.device;
        mount_ = task.mount;
        anchorRoot_ = task.anchorRoot;
        reader_->readsOn(tree_.rootAnchors_[anchorRoot_], device_);
        path_.assign(task.parentPath);
        const auto names = std::size_t(std::count(path_.begin(), path_.end(), '/')) + 1;
        proving_.assign(1, ProvingFrame{task.node, task.node + task.count, path_.size(), names});
        lookupAnchors_.clear();
        while (!proving_.empty()) {
            if (proving_.back().next != proving_.back().end && pool_.hungry())
                donateProving();
            ProvingFrame& frame = proving_.back();
            if (frame.next == frame.end) {
                if (frame.fd >= 0) {
                    DirectoryReader::close(frame.fd);
                    lookupAnchors_.pop_back();
                }
                proving_.pop_back();
                continue;
            }
            Node* child = frame.next++;
            pace();
            path_.resize(frame.base);
            path_.append(child->name());
            if (!proveAsLookupAnchor(child, frame.names) && prove(child))
                pushProving(child);
        }
    }

    void pushProving(Node* node, int fd = -1) {
        if (node->childCount == 0)
            return;
        path_ += '/';
        const std::size_t names = fd >= 0 ? 1 : proving_.back().names + 1;
        proving_.push_back(ProvingFrame{node->children, node->children + node->childCount,
                                        path_.size(), names, fd});
        if (fd >= 0)
            lookupAnchors_.push_back(proving_.size() - 1);
    }

    // The directory the path of the directory last proven starts from, and that path.
    int lookupAnchor() const {
        return lookupAnchors_.empty() ? tree_.rootAnchors_[anchorRoot_]
                                      : proving_[lookupAnchors_.back()].fd;
    }
    const char* lookupPath() const {
        return path_.c_str() + (lookupAnchors_.empty() ? 0 : proving_[lookupAnchors_.back()].base);
    }
    std::size_t lookupPathLength() const {
        return path_.size() - (lookupAnchors_.empty() ? 0 : proving_[lookupAnchors_.back()].base);
    }

    // A cached directory with enough below it to pay for an open is proven by opening it, only
    // to look names up from, so that the paths below it are short: each name in a path costs
    // a lookup at every stat. False when it was not, to be proven by a stat as usual.
    bool proveAsLookupAnchor(Node* node, std::size_t names) {
        if (!node->fromCache || !node->listed || node->childCount == 0 ||
            lookupAnchors_.size() >= openBudget_ || lookupPathLength() >= kLongestRelativePath)
            return false;
        std::size_t below = node->childCount;
        for (std::uint32_t i = 0; i < node->childCount; ++i) below += node->children[i].childCount;
        if (below * names < kAnchorWorth)
            return false;
        DirectoryReader::Stamp stamp;
        const int fd = DirectoryReader::openLookupAnchor(lookupAnchor(), lookupPath(), stamp);
        if (fd < 0)
            return false;
        if (!ofThisWalk(stamp) || !unchanged(node, stamp)) {
            DirectoryReader::close(fd);
            return false;
        }
        pushProving(node, fd);
        return true;
    }

    // Whether the directory at path_ has subdirectories to be proven in turn: it is still the
    // one in the cache, or was listed again, its subdirectories then the cache's where their
    // names are the same. One whose links tell it has none is taken as a leaf unopened; one
    // with a path too long to stat is walked as usual from its end.
    bool prove(Node* node) {
        const int anchor = lookupAnchor();
        const char* path = lookupPath();
        const bool near = lookupPathLength() < kLongestRelativePath;
        DirectoryReader::Stamp stamp;
        const bool stamped =
            near && DirectoryReader::stampOf(anchor, path, stamp) && ofThisWalk(stamp);
        if (stamped && node->fromCache && node->listed && unchanged(node, stamp))
            return true;
        if (stamped && reader_->linksCountSubdirectories() && stamp.links == 2) {
            takeAsLeaf(node, stamp);
            return false;
        }
        const int fd = DirectoryReader::openPath(anchor, path, device_);
        if (fd < 0)
            return false;
        if (!near) {
            walkTask(WalkTask{fd, device_, mount_, node});
            return false;
        }
        list(fd, node);
        DirectoryReader::close(fd);
        return true;
    }

    // Hands the later half of the shallowest frame's children left, or its one child left
    // with subdirectories while deeper frames keep this worker busy, to a waiting worker, with
    // their parent's path: no descriptor goes along, and few hand-overs carry much.
    void donateProving() {
        for (std::size_t index = 0; index < proving_.size(); ++index) {
            ProvingFrame& frame = proving_[index];
            const std::size_t left = std::size_t(frame.end - frame.next);
            if (left == 0 ||
                (left == 1 && (frame.next->childCount == 0 || index + 1 == proving_.size())))
                continue;
            const std::uint32_t given = std::uint32_t((left + 1) / 2);
            auto* parent = static_cast<char*>(arena_.allocate(frame.base + 1, 1));
            std::memcpy(parent, path_.data(), frame.base);
            parent[frame.base] = '\0';
            frame.end -= given;
            pool_.give(
                WalkTask{-1, device_, mount_, frame.end, kNoRoot, anchorRoot_, parent, given});
            return;
        }
    }

    // Every so many directories, while workers are held back: one that was off the processor
    // for long since the last look waited for its file system (a cold cache, a slow disk or
    // network), and calls them. Warm, a look finds it off for a few milliseconds at most, when
    // another thread held a lock it wanted; cold, for tens. A look at the start of each task,
    // since waiting for a task is not waiting for a file system.
    void pace(bool taskStarts = false) {
        if ((++sincePaced_ < kPaceEvery && !taskStarts) || !pool_.holding())
            return;
        sincePaced_ = 0;
        const std::int64_t wallNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count();
        const std::int64_t cpuNs = callingThreadCpuNs();
        if (!taskStarts && (wallNs - pacedWallNs_) - (cpuNs - pacedCpuNs_) > kWaitedForFiles)
            threads_.callHeld();
        pacedWallNs_ = wallNs;
        pacedCpuNs_ = cpuNs;
    }

    void walkTask(WalkTask task) {
        pace(true);
        if (task.parentPath) {
            proveTask(task);
            return;
        }
        if (task.root != kNoRoot && !openRoot(task))
            return;
        if (task.fd < 0)
            return;
        device_ = task.device;
        mount_ = task.mount;
        reader_->readsOn(task.fd, device_);
        list(task.fd, task.node);
        if (task.node->childCount == 0) {
            DirectoryReader::close(task.fd);
            return;
        }
        // The task's own directory stays open to the end: an anchor for reopening. The deepest
        // directories keep theirs; when there are too many, the shallowest others are closed,
        // and reached again through ".." on the way back up, so that no depth makes a
        // directory cost more than a few opens.
        stack_.assign(1, Frame{task.fd, task.node, task.node->children,
                               task.node->children + task.node->childCount});
        open_ = 1;
        closeFrom_ = 1;
        while (!stack_.empty()) {
            std::size_t top = stack_.size() - 1;
            Frame& frame = stack_[top];
            if (frame.next != frame.end && pool_.hungry())
                donate();
            if (frame.next == frame.end) {
                leave(top);
                continue;
            }
            Node* child = frame.next++;
            pace();
            DirectoryReader::Stamp stamp;
            const bool proving = child->fromCache && child->listed;
            const bool leavesTold = reader_->linksCountSubdirectories();
            const bool stamped = (proving || leavesTold) && stampFromAnchor(top, child, stamp);
            if (stamped && proving && unchanged(child, stamp)) {
                if (child->childCount == 0)
                    continue;
                // Its subdirectories are told by shorter paths from it, where that pays for
                // opening it.
                const int fd =
                    child->childCount * relativeDepth_ >= kAnchorWorth
                        ? DirectoryReader::openBeneath(stack_[anchor_].fd, relative_.c_str(),
                                                       device_, child->stamp.inode)
                        : -1;
                if (fd >= 0) {
                    dropWayBack();
                    makeRoom();
                    ++open_;
                }
                stack_.push_back(Frame{fd, child, child->children,
                                       child->children + child->childCount, child->stamp.inode,
                                       fd < 0});
                continue;
            }
            if (stamped && leavesTold && stamp.links == 2) {
                takeAsLeaf(child, stamp);
                continue;
            }
            if (stack_[top].fd < 0)
                regain(top);
            int fd = openChild(top, child->name());
            if (frame.next == frame.end && top > 0)
                keepAsWayBack(top);
            if (fd < 0)
                continue;
            // A stamp told by name from the descriptor it was opened from belongs to what was
            // opened, or to a directory renamed or removed since, whose time then moved.
            list(fd, child, stamped && anchor_ == top && stack_[top].fd >= 0 ? &stamp : nullptr);
            if (child->childCount == 0) {
                DirectoryReader::close(fd);
                continue;
            }
            dropWayBack();
            makeRoom();
            ++open_;
            stack_.push_back(
                Frame{fd, child, child->children, child->children + child->childCount});
        }
        dropWayBack();
    }

    bool openRoot(WalkTask& task) {
        const std::size_t i = task.root;
        const QByteArray& native = tree_.roots_[i].native;
        const DirectoryReader::Opened root = DirectoryReader::openRoot(native.constData());
        tree_.rootOpened_[i] = root.fd >= 0;
        if (root.fd < 0)
            return false;
        tree_.rootDevices_[i] = root.device;
        if (const CachedRoot cached = tree_.rootCached_[i];
            cached.node && cached.device == root.device) {
            *task.node = *cached.node;
            task.node->nameOffset = 0;
        }
        task.fd = root.fd;
        task.device = root.device;
        task.mount = DirectoryReader::mountOf(root.fd);
        return true;
    }

    // Done with the top directory.
    void leave(std::size_t top) {
        if (top > 0)
            keepAsWayBack(top);
        release(stack_[top]);
        stack_.pop_back();
        closeFrom_ = std::min(closeFrom_, std::max<std::size_t>(stack_.size(), 1));
    }

    // A directory whose children have all been taken needs its descriptor no more, but it is
    // the nearest way back up to its ancestors.
    void keepAsWayBack(std::size_t index) {
        Frame& frame = stack_[index];
        if (frame.fd < 0)
            return;
        dropWayBack();
        wayBack_ = WayBack{frame.fd, index};
        frame.fd = -1;
        --open_;
    }

    // Reopens the top directory, whose descriptor was closed to make room, through ".." from
    // the way back; where that is not the same directory any more, openChild() goes by name.
    void regain(std::size_t top) {
        Frame& frame = stack_[top];
        if (wayBack_.fd < 0 || wayBack_.level <= top)
            return;
        frame.fd =
            DirectoryReader::openAncestor(wayBack_.fd, wayBack_.level - top, device_, frame.inode);
        dropWayBack();
        if (frame.fd < 0)
            return;
        makeRoom();
        ++open_;
        closeFrom_ = std::min(closeFrom_, top);
    }

    // Closes the shallowest descriptors but the anchor's until there is room for one more.
    void makeRoom() {
        while (open_ >= openBudget_ && closeFrom_ < stack_.size()) {
            Frame& frame = stack_[closeFrom_++];
            if (frame.fd < 0)
                continue;
            frame.inode = DirectoryReader::inodeOf(frame.fd);
            release(frame);
        }
    }

    void dropWayBack() {
        DirectoryReader::close(wayBack_.fd);
        wayBack_ = WayBack{};
    }

    // Lists the directory, or keeps its subdirectories from the cache where its stamp says they
    // are the same.
    void list(int fd, Node* node, const DirectoryReader::Stamp* told = nullptr) {
        const Node was = *node;
        node->fromCache = false;
        DirectoryReader::Stamp stamp;
        bool stamped = true;
        if (told)
            stamp = *told;
        else
            stamped = DirectoryReader::stampOf(fd, stamp);
        node->stamp = stamped ? Node::Stamp{stamp.inode, stamp.changedNs} : Node::Stamp{};
        if (stamped && was.fromCache && was.listed && was.stamp.inode == stamp.inode &&
            was.stamp.changedNs == stamp.changedNs) {
            keepFromCache(node);
            return;
        }
        node->children = nullptr;
        node->childCount = 0;
        pending_.clear();
        pendingNames_.clear();
        read_.add(1);
        const bool whole = reader_->readSubdirectories(fd, &Worker::collect, this);
        // A change within the clock's granularity of the listing may not have moved the time.
        node->listed = stamped && whole && clearlyBefore(stamp.changedNs, startNs_);
        if (pending_.empty())
            return;
        // The subdirectories, then their names.
        const std::size_t nodeBytes = pending_.size() * sizeof(Node);
        if (pending_.size() > Node::kMostChildren ||
            nodeBytes + pendingNames_.size() > Node::kFarthestName)
            throw std::length_error("a directory with too many subdirectories");
        auto* block =
            static_cast<char*>(arena_.allocate(nodeBytes + pendingNames_.size(), alignof(Node)));
        std::memcpy(block + nodeBytes, pendingNames_.data(), pendingNames_.size());
        Node* children = reinterpret_cast<Node*>(block);
        for (std::size_t i = 0; i < pending_.size(); ++i) new (&children[i]) Node;
        for (std::size_t i = 0; i < pending_.size(); ++i)
            children[i].setName(block + nodeBytes + pending_[i].nameAt);
        if (was.fromCache && was.childCount)
            keepWhatWasBelow(was, children);
        node->children = children;
        node->childCount = static_cast<std::uint32_t>(pending_.size());
        logged_.add(pending_.size());
    }

    // A subdirectory the last walk found keeps what it found below it, to be proven: found by
    // its name, or by its inode where its name is new and an old one is gone, as a directory
    // renamed in its parent keeps its inode. Each of the cache's is kept at most once.
    void keepWhatWasBelow(const Node& was, Node* children) {
        const auto keep = [](Node& child, const Node& found) {
            child.children = found.children;
            child.childCount = found.childCount;
            child.stamp = found.stamp;
            child.listed = found.listed;
            child.fromCache = true;
        };
        const CachedNames names(was.children, was.childCount);
        kept_.assign(was.childCount, false);
        std::size_t newNames = 0;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (const Node* found = names.find(children[i].nameView())) {
                keep(children[i], *found);
                kept_[std::size_t(found - was.children)] = true;
            } else {
                ++newNames;
            }
        }
        // Each name found kept one of the cache's, so whether one is left follows from the count.
        if (newNames == 0 || pending_.size() - newNames == was.childCount)
            return;
        std::unordered_map<std::uint64_t, const Node*> gone;
        for (std::uint32_t j = 0; j < was.childCount; ++j)
            if (!kept_[j] && was.children[j].stamp.inode)
                gone.emplace(was.children[j].stamp.inode, &was.children[j]);
        for (std::size_t i = 0; i < pending_.size() && !gone.empty(); ++i) {
            if (children[i].fromCache)
                continue;
            if (const auto it = gone.find(pending_[i].inode); it != gone.end()) {
                keep(children[i], *it->second);
                gone.erase(it);
            }
        }
    }

    // Its subdirectories stay those of the cache, each to be proven in turn.
    void keepFromCache(Node* node) {
        node->fromCache = false;
        node->listed = true;
        logged_.add(node->childCount);
        proven_.add(1);
    }

    // A directory whose stamp, told by its path from the nearest open ancestor, still holds
    // takes its subdirectories from the cache and needs no opening: opening and closing is what
    // costs most, and many threads doing it wait for each other. The path may pass through a
    // directory replaced meanwhile; what the stamp names is then another directory, and it is
    // opened as usual.
    bool unchanged(Node* child, const DirectoryReader::Stamp& stamp) {
        if (stamp.inode != child->stamp.inode || stamp.changedNs != child->stamp.changedNs)
            return false;
        keepFromCache(child);
        return true;
    }

    // One whose links say it has no subdirectory needs no opening either. Its stamp, taken
    // before any listing would be, holds as a listing's: a change after it moves its time.
    void takeAsLeaf(Node* child, const DirectoryReader::Stamp& stamp) {
        child->fromCache = false;
        child->children = nullptr;
        child->childCount = 0;
        child->stamp = {stamp.inode, stamp.changedNs};
        child->listed = clearlyBefore(stamp.changedNs, startNs_);
        read_.add(1);
    }

    // The stamp of a child of the top frame, by its path from the nearest open ancestor, when
    // it is a directory of the walk's own mount.
    bool stampFromAnchor(std::size_t top, const Node* child, DirectoryReader::Stamp& stamp) {
        std::size_t anchor = top;
        while (stack_[anchor].fd < 0) --anchor;
        anchor_ = anchor;
        relativeDepth_ = top - anchor + 1;
        relative_.clear();
        for (std::size_t level = anchor + 1; level <= top; ++level) {
            relative_.append(stack_[level].self->name());
            relative_ += '/';
        }
        relative_.append(child->name());
        return relative_.size() < kLongestRelativePath &&
               DirectoryReader::stampOf(stack_[anchor].fd, relative_.c_str(), stamp) &&
               ofThisWalk(stamp);
    }

    // A directory of the file system and mount being walked.
    bool ofThisWalk(const DirectoryReader::Stamp& stamp) const {
        return stamp.directory && stamp.device == device_ &&
               (!stamp.mount || !mount_ || stamp.mount == mount_);
    }

    static void collect(void* self, const char* name, std::size_t length, std::uint64_t inode) {
        auto& worker = *static_cast<Worker*>(self);
        if (!storable(name, length) || length > UINT16_MAX ||
            (worker.skip_ && worker.skip_->skips({name, length}, worker.device_, inode)))
            return;
        worker.pending_.push_back(Pending{worker.pendingNames_.size(), inode});
        worker.pendingNames_.append(name, length + 1);
    }

    // Opens a child of the frame at `index`; a frame without a descriptor is reached again
    // from its nearest open ancestor, name by name.
    int openChild(std::size_t index, const char* name) {
        if (stack_[index].fd >= 0)
            return DirectoryReader::openSubdirectory(stack_[index].fd, name, device_);
        std::size_t anchor = index;
        while (stack_[anchor].fd < 0) --anchor;
        int fd = stack_[anchor].fd;
        for (std::size_t level = anchor + 1; level <= index && fd >= 0; ++level) {
            int next = DirectoryReader::openSubdirectory(fd, stack_[level].self->name(), device_);
            if (fd != stack_[anchor].fd)
                DirectoryReader::close(fd);
            fd = next;
        }
        if (fd < 0)
            return -1;
        int child = DirectoryReader::openSubdirectory(fd, name, device_);
        DirectoryReader::close(fd);
        return child;
    }

    // Hands the last children of the shallowest frames, the largest subtrees most likely,
    // to the waiting workers. Frames without a descriptor keep theirs: reaching them by name
    // would cost an open per level.
    void donate() {
        for (std::size_t index = 0; index < stack_.size(); ++index) {
            Frame& frame = stack_[index];
            while ((frame.fd >= 0 || frame.unopened) && frame.next != frame.end) {
                if (!pool_.hungry())
                    return;
                Node* child = --frame.end;
                int fd = openChild(index, child->name());
                if (fd >= 0 && !pool_.give(WalkTask{fd, device_, mount_, child})) {
                    DirectoryReader::close(fd);
                    ++frame.end;  // walked here after all
                    return;
                }
            }
        }
    }

    void release(Frame& frame) {
        if (frame.fd < 0)
            return;
        DirectoryReader::close(frame.fd);
        frame.fd = -1;
        --open_;
    }

    DirTree& tree_;
    WalkPool& pool_;
    WalkThreads& threads_;
    Tally logged_;
    Tally read_;
    Tally proven_;
    const std::size_t openBudget_;
    const SkipList* skip_;
    DirectoryReader* reader_ = nullptr;
    Arena arena_;
    std::vector<Frame> stack_;
    // A listing's subdirectory: where its name is in pendingNames_, and its inode.
    struct Pending {
        std::size_t nameAt;
        std::uint64_t inode;
    };
    std::vector<Pending> pending_;
    std::string pendingNames_;  // each ended by its NUL
    std::vector<bool> kept_;    // of the cache's subdirectories of the directory listed
    std::string relative_;      // from the anchor_ frame's directory to the child last told
    std::size_t anchor_ = 0;
    std::size_t relativeDepth_ = 0;
    std::vector<ProvingFrame> proving_;
    std::vector<std::size_t> lookupAnchors_;  // the proving frames with a descriptor
    std::string path_;                        // from the anchored root to the directory last proven
    std::size_t anchorRoot_ = kNoRoot;
    std::size_t sincePaced_ = 0;
    std::int64_t pacedWallNs_ = 0;
    std::int64_t pacedCpuNs_ = 0;
    const std::int64_t startNs_;  // when the walk began
    std::uint64_t device_ = 0;
    std::uint64_t mount_ = 0;
    std::size_t open_ = 0;
    std::size_t closeFrom_ = 1;  // frames above it have no descriptor to close
    WayBack wayBack_;
    std::exception_ptr failure_;
};

DirTree::DirTree(std::vector<DirTreeRoot> roots, const SkipList* skip, WalkCache* cache)
    : roots_(std::move(roots)),
      skip_(skip),
      cache_(cache),
      rootNodes_(std::make_unique<Node[]>(roots_.size())),
      rootOpened_(roots_.size(), false),
      rootDevices_(roots_.size(), 0) {}

DirTree::~DirTree() = default;

const DirTree::Node& DirTree::rootNode(std::size_t root) const {
    return rootNodes_[root];
}

// With cold caches a walk mostly waits for the disk, and twice the processors keep it busy;
// with warm caches those beyond the processors only contend for them, and are held back until
// a worker finds itself waiting.
unsigned DirTree::defaultWorkers() {
    return std::clamp(2 * std::thread::hardware_concurrency(), 2u, 64u);
}

void DirTree::walk(unsigned workers, std::size_t openPerWorker) {
    workers = std::max(1u, workers);
    if (openPerWorker == 0)
        openPerWorker = std::max<std::size_t>(4, DirectoryReader::openFileLimit() / 2 / workers);
    const std::int64_t startNs = nowNs();
    rootCached_.assign(roots_.size(), CachedRoot{});
    for (std::size_t i = 0; cache_ && i < roots_.size(); ++i) {
        const QByteArray& native = roots_[i].native;
        if (const WalkCache::Root* root =
                native.isEmpty()
                    ? nullptr
                    : cache_->claim(std::string_view(native.constData(), native.size())))
            rootCached_[i] = CachedRoot{root->device, root->node};
    }
    const unsigned running = std::clamp(std::thread::hardware_concurrency(), 1u, workers);
    WalkPool pool(workers, running);
    rootAnchors_.assign(roots_.size(), -1);
    struct AnchorsClosed {
        std::vector<int>& fds;
        ~AnchorsClosed() {
            for (int& fd : fds) DirectoryReader::close(std::exchange(fd, -1));
        }
    } anchorsClosed{rootAnchors_};
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (!roots_[i].native.isEmpty() && !Worker::anchorRoot(*this, i, pool))
            pool.give(WalkTask{-1, 0, 0, &rootNodes_[i], i});
    workers_.clear();
    WalkThreads threads(workers_, pool, running);
    for (unsigned i = 0; i < workers; ++i)
        workers_.push_back(std::make_unique<Worker>(*this, pool, threads, openPerWorker, startNs));
    threads.start(1, running);
    workers_[0]->run(false);
    threads.join();
    for (const auto& worker : workers_) {
        if (worker->failure())
            std::rethrow_exception(worker->failure());
    }
}

void WalkThreads::start(unsigned from, unsigned to) {
    std::lock_guard lock(mutex_);
    try {
        for (unsigned i = from; i < to; ++i)
            threads_.emplace_back([worker = workers_[i].get()] { worker->run(true); });
    } catch (const std::system_error&) {
        pool_.limitWorkers(static_cast<unsigned>(threads_.size()) + 1);
    }
}

// A worker may still start more while the first are joined; it does before it ends.
void WalkThreads::join() {
    for (std::size_t i = 0;; ++i) {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            if (i >= threads_.size())
                return;
            thread = std::move(threads_[i]);
        }
        if (thread.joinable())
            thread.join();
    }
}

void DirTree::forEachPathBelow(std::size_t i, void (*sink)(void* context, std::string_view path),
                               void* context) const {
    struct Level {
        const Node* next;
        const Node* end;
        std::size_t base;
    };
    const Node& root = rootNodes_[i];
    if (root.childCount == 0)
        return;
    std::vector<Level> levels;
    std::string path(roots_[i].path.constData(), roots_[i].path.size());
    levels.push_back(Level{root.children, root.children + root.childCount, path.size()});
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.end) {
            levels.pop_back();
            continue;
        }
        const Node* node = level.next++;
        path.resize(level.base);
        path.append(node->name());
        sink(context, path);
        if (node->childCount != 0 && !node->fromCache) {
            path += '\\';
            levels.push_back(Level{node->children, node->children + node->childCount, path.size()});
        }
    }
}

}  // namespace zelkor
