#pragma once

#include <QObject>
#include <memory>
#include <unordered_set>

#include "platform/DirectoryWatches.h"

class QSocketNotifier;

namespace zelkor {

// Directory watches through one inotify instance, for subdirectories made, removed, renamed or
// moved in or out, and their modes changed. Events arrive between two events of the thread that
// made the watcher. Every watch is released when the watcher goes.
class DirectoryWatcher : public QObject, public DirectoryWatches {
public:
    explicit DirectoryWatcher(DirectoryWatcherEvents events);
    ~DirectoryWatcher() override;

    // Whether the system gave an inotify instance; without one no add succeeds.
    bool working() const { return fd_ >= 0; }
    int add(const QByteArray& nativePath) override;
    void remove(int watch) override;
    std::size_t held() const override { return watches_.size(); }

private:
    void readEvents();

    DirectoryWatcherEvents events_;
    int fd_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<char[]> buffer_;
    std::unordered_set<int> watches_;
};

// The system's watches: inotify, and the user's limit from /proc/sys/fs/inotify.
class InotifyWatchService : public DirectoryWatchService {
public:
    std::unique_ptr<DirectoryWatches> watch(DirectoryWatcherEvents events) override {
        return std::make_unique<DirectoryWatcher>(std::move(events));
    }
    std::size_t maxUserWatches() override;
};

}  // namespace zelkor
