#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace zelkor {

// Which file stands at a path: a rebuild replaces the data file by a rename (a new inode), a
// copy over it rewrites it in place (a new size or time).
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity fileIdentity(const QString& path);

// Follows one file through a watch on its folder (a rename into place) and on the file itself
// (a rewrite in place). Once the events have settled, calls `changed` when another file, or
// the file changed, stands at the path than the one last seen. Lives on the thread that runs
// the events.
class DataFileWatch : public QObject {
public:
    DataFileWatch(const QString& path, std::function<void()> changed);

    // The file that stands at the path now is the one the caller knows (it wrote it itself).
    void markSeen();

private:
    void somethingChanged();
    void settled();

    QString path_;
    std::function<void()> changed_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    FileIdentity seen_;
};

}  // namespace zelkor
