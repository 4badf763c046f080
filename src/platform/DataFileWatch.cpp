#include "platform/DataFileWatch.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace zelkor {

namespace {

// A writer's events come in bursts (create, write, rename); the file is looked at once they
// have been quiet this long.
constexpr int kSettleMs = 200;

std::int64_t nanoseconds(const timespec& time) {
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileIdentity fileIdentity(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true,
            std::uint64_t(st.st_dev),
            std::uint64_t(st.st_ino),
            std::uint64_t(st.st_size),
            nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim)};
}

DataFileWatch::DataFileWatch(const QString& path, std::function<void()> changed)
    : path_(path), changed_(std::move(changed)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] { settled(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { somethingChanged(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { somethingChanged(); });
    watcher_.addPath(QFileInfo(path_).absolutePath());
    markSeen();
}

void DataFileWatch::markSeen() {
    seen_ = fileIdentity(path_);
    // A watch on the file ends with the file it was set on; this one is the file there now.
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (seen_.exists)
        watcher_.addPath(path_);
}

void DataFileWatch::somethingChanged() {
    settle_.start();
}

void DataFileWatch::settled() {
    if (fileIdentity(path_) == seen_)
        return;
    markSeen();
    changed_();
}

}  // namespace zelkor
