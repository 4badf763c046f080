/*
 * Keeps the watched directories within a budget while the wanted list and the directories
 * themselves change. follow() drops what is no longer wanted and queues what is missing, addSome()
 * works through that queue in portions, and sawChange() answers events by reordering, releasing
 * and adding. Each held path stands in three indexes, by path, by watch number and by priority,
 * which must change together; one watch number may stand for several paths.
 */
#include "database/WatchSet.h"

#include <algorithm>

namespace zelkor {

// Earlier paths get higher priorities: of three wanted, the first gets 3 and the last 1. Paths
// already held are set to these values too, even where a change had given them another.
void WatchSet::follow(const std::vector<QByteArray>& wanted) {
    QHash<QByteArray, std::uint64_t> priorities;
    priorities.reserve(qsizetype(wanted.size()));
    for (std::size_t i = 0; i < wanted.size(); ++i)
        priorities.insert(wanted[i], std::uint64_t(wanted.size() - i));
    std::vector<QByteArray> unwanted;
    for (auto it = byPath_.cbegin(); it != byPath_.cend(); ++it)
        if (!priorities.contains(it.key()))
            unwanted.push_back(it.key());
    for (const QByteArray& path : unwanted) release(path);
    toAdd_.clear();
    nextAdd_ = 0;
    for (const QByteArray& path : wanted) {
        const std::uint64_t priority = priorities.value(path);
        if (byPath_.contains(path))
            raise(path, priority);
        else
            toAdd_.emplace_back(path, priority);
    }
}

// Each queue entry uses up one of count, even when it is held already or fails, and a failed one
// is not retried from this queue.
std::size_t WatchSet::addSome(std::size_t count) {
    std::size_t failed = 0;
    for (; count > 0 && pending(); --count, ++nextAdd_) {
        if (held() >= budget_) {
            nextAdd_ = toAdd_.size();  // no room for the rest
            break;
        }
        const auto& [path, priority] = toAdd_[nextAdd_];
        if (!byPath_.contains(path) && !add(path, priority))
            ++failed;
    }
    if (!pending()) {
        toAdd_.clear();
        nextAdd_ = 0;
    }
    return failed;
}

namespace {

// A root ends with its backslash already.
QByteArray below(const QByteArray& path, const QByteArray& name) {
    return path.endsWith('\\') ? path + name : path + '\\' + name;
}

}  // namespace

bool WatchSet::sawChange(int watch, const QByteArray* made, const QByteArray* gone) {
    const auto it = byWatch_.find(watch);
    if (it == byWatch_.end())
        return true;
    // A copy, since release() below may shorten or erase the list in byWatch_.
    const std::vector<QByteArray> paths = it->second;
    bool watched = true;
    for (const QByteArray& path : paths) {
        raise(path, hotter());
        recent_.erase(std::remove(recent_.begin(), recent_.end(), path), recent_.end());
        recent_.push_front(path);
        if (recent_.size() > (budget_ + 1) / 2)  // the rest goes breadth first
            recent_.pop_back();
        if (gone) {
            const QByteArray child = below(path, *gone);
            if (byPath_.contains(child))
                release(child);
        }
        if (!made)
            continue;
        const QByteArray child = below(path, *made);
        if (byPath_.contains(child) || budget_ == 0)
            continue;
        while (held() >= budget_ && !byPriority_.empty()) release(byPriority_.begin()->second);
        // add() stands first so that it runs even after an earlier path has failed.
        watched = add(child, hotter()) && watched;
    }
    return watched;
}

void WatchSet::ended(int watch) {
    const auto it = byWatch_.find(watch);
    if (it == byWatch_.end())
        return;
    const std::vector<QByteArray> paths = it->second;
    byWatch_.erase(it);
    for (const QByteArray& path : paths) {
        byPriority_.erase({byPath_.value(path).priority, path});
        byPath_.remove(path);
    }
}

void WatchSet::clear() {
    for (const auto& [watch, paths] : byWatch_) port_.remove(watch);
    byWatch_.clear();
    byPath_.clear();
    byPriority_.clear();
    toAdd_.clear();
    nextAdd_ = 0;
    recent_.clear();
}

// The path must not be held yet, or it would be listed twice under its watch. A failure leaves the
// indexes untouched.
bool WatchSet::add(const QByteArray& path, std::uint64_t priority) {
    const int watch = port_.add(path);
    if (watch < 0)
        return false;
    byWatch_[watch].push_back(path);
    byPath_.insert(path, Held{watch, priority});
    byPriority_.insert({priority, path});
    return true;
}

// Taken by value, because a caller passes the text inside an entry of byPriority_, which forget()
// erases while the path is still needed. The port's watch goes only with its last path.
void WatchSet::release(QByteArray path) {
    const auto it = byPath_.constFind(path);
    if (it == byPath_.cend())
        return;
    const int watch = it->watch;
    forget(path);
    auto& paths = byWatch_[watch];
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    if (paths.empty()) {
        byWatch_.erase(watch);
        port_.remove(watch);
    }
}

void WatchSet::forget(const QByteArray& path) {
    byPriority_.erase({byPath_.value(path).priority, path});
    byPath_.remove(path);
}

void WatchSet::raise(const QByteArray& path, std::uint64_t priority) {
    auto it = byPath_.find(path);
    if (it == byPath_.end() || it->priority == priority)
        return;
    // The priority is part of the entry, so the old entry must be erased before the field changes.
    byPriority_.erase({it->priority, path});
    it->priority = priority;
    byPriority_.insert({priority, path});
}

}  // namespace zelkor
