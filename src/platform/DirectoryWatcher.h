#pragma once

#include <QByteArray>
#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>

class QSocketNotifier;

namespace zelkor {

// What a watched directory saw happen to one of its subdirectories.
struct DirectoryChange {
    enum Kind { Made, Gone, Changed };  // Made: made or moved in; Gone: removed or moved out
    int watch;
    Kind kind;
    QByteArray name;
};

struct DirectoryWatcherEvents {
    std::function<void(const DirectoryChange&)> changed;
    // The watch ended by itself: its directory was removed, or moved away.
    std::function<void(int watch)> ended;
    // Events were lost (the kernel's queue overflowed): anything may have changed.
    std::function<void()> lost;
};

// Directory watches through one inotify instance, for subdirectories made, removed, renamed or
// moved in or out, and their modes changed. Events arrive between two events of the thread that
// made the watcher. Every watch is released when the watcher goes.
class DirectoryWatcher : public QObject {
public:
    explicit DirectoryWatcher(DirectoryWatcherEvents events);
    ~DirectoryWatcher() override;

    // Whether the system gave an inotify instance; without one no add succeeds.
    bool working() const { return fd_ >= 0; }
    // Watches the directory at a native path (a symbolic link is not followed); the watch's
    // number, or -1 when it cannot be added. The same directory twice gives the same number.
    int add(const QByteArray& nativePath);
    void remove(int watch);
    // The watches held, as the kernel counts them.
    std::size_t held() const { return watches_.size(); }

    // The user's limit of inotify watches for all programs together; 0 when it cannot be told.
    static std::size_t maxUserWatches();

private:
    void readEvents();

    DirectoryWatcherEvents events_;
    int fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<char[]> buffer_;
    std::unordered_set<int> watches_;
};

}  // namespace zelkor
