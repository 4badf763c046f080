#pragma once

#include <QByteArray>
#include <QHash>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelkor {

// Where the watches come from: the system's directory watches in the program, a fake in tests.
class WatchPort {
public:
    virtual ~WatchPort() = default;
    // A watch on the directory at a drive-letter path: its number, or -1 when it cannot be had.
    // One directory reached by two paths may give one number.
    virtual int add(const QByteArray& drivePath) = 0;
    virtual void remove(int watch) = 0;
};

// The directories watched, never more watches than the budget, moved towards where changes
// happen: a directory seen changing, and one made in it, become the most wanted, and when the
// budget is spent the least wanted watch makes room for them.
class WatchSet {
public:
    explicit WatchSet(WatchPort& port) : port_(port) {}
    ~WatchSet() { clear(); }
    WatchSet(const WatchSet&) = delete;
    WatchSet& operator=(const WatchSet&) = delete;

    void setBudget(std::size_t budget) { budget_ = budget; }
    std::size_t budget() const { return budget_; }
    // The watches held (one directory by two paths counts once).
    std::size_t held() const { return byWatch_.size(); }
    bool watches(const QByteArray& drivePath) const { return byPath_.contains(drivePath); }

    // Makes `wanted` (most wanted first, as chooseWatched gives it) the directories to watch:
    // the held ones it lacks are let go at once, the rest come with addSome().
    void follow(const std::vector<QByteArray>& wanted);
    // Adds up to `count` of the wanted directories not held yet, within the budget; returns how
    // many could not be added.
    std::size_t addSome(std::size_t count);
    bool pending() const { return nextAdd_ < toAdd_.size(); }

    // A watched directory saw a subdirectory change; `made` names one made or moved in, `gone`
    // one removed or moved out. Returns false when the new directory could not be watched.
    bool sawChange(int watch, const QByteArray* made, const QByteArray* gone);
    // The system ended the watch by itself (its directory went).
    void ended(int watch);
    // Lets every watch go.
    void clear();

    // The directories seen changing lately, latest first.
    std::vector<QByteArray> recent() const { return {recent_.begin(), recent_.end()}; }

private:
    struct Held {
        int watch;
        std::uint64_t priority;
    };
    // Adds a watch at `priority`; false when the system refused it.
    bool add(const QByteArray& path, std::uint64_t priority);
    // By value: the caller's text may be the one it erases.
    void release(QByteArray path);
    void forget(const QByteArray& path);
    void raise(const QByteArray& path, std::uint64_t priority);
    std::uint64_t hotter() { return kHot + ++clock_; }

    static constexpr std::uint64_t kHot = std::uint64_t(1) << 40;

    WatchPort& port_;
    std::size_t budget_ = 0;
    QHash<QByteArray, Held> byPath_;
    std::set<std::pair<std::uint64_t, QByteArray>> byPriority_;  // the least wanted first
    std::unordered_map<int, std::vector<QByteArray>> byWatch_;
    std::vector<std::pair<QByteArray, std::uint64_t>> toAdd_;
    std::size_t nextAdd_ = 0;
    std::deque<QByteArray> recent_;
    std::uint64_t clock_ = 0;
};

}  // namespace zelkor
