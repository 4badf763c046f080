#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "database/DataFile.h"

namespace zelkor {

class DataFileLock;
class DirTree;
class DriveService;
class LiveSettings;
class MessageService;
class PathList;
class RebuildWindows;
class SkipList;
class WalkCache;

// What a rebuild reads and replaces in the directory database.
class RebuildTarget {
public:
    virtual ~RebuildTarget() = default;
    // The list as it is; searches keep answering from it while the rebuild runs, and the
    // rebuild reads it from another thread.
    virtual std::shared_ptr<const PathList> dirList() const = 0;
    // Empties the list and the search terms.
    virtual void Clear() = 0;
    virtual void setDirList(std::shared_ptr<const PathList> list) = 0;
    virtual void WriteData() = 0;
    // The data file WriteData() writes; empty when none is set.
    virtual const QString& datafile() const = 0;
    // The stamp of the data file while the list is just its paths (read from it or written to
    // it), else an empty one.
    virtual DataFileStamp listStamp() const = 0;
};

struct RebuildServices {
    DriveService& drives;
    MessageService& messages;
    const LiveSettings& settings;
};

// The rebuild of the directory list: walks the selected drives (or one drive) and writes the
// data file anew. The walk runs on worker threads while the user-interface thread keeps
// handling events and the progress window counts up; UpdateAll returns when it is over.
// The list in use changes only at the end, in one step, so a search meanwhile answers from
// the list as it was; a rebuild asked for meanwhile is refused. It waits for any other rebuild
// of the data file (zelkor-find --update, a pass in the background) to end before it walks.
class DirectoryRebuild {
public:
    DirectoryRebuild(RebuildServices services, RebuildTarget& target);
    ~DirectoryRebuild();

    // The windows to hide, show and point at; without them a rebuild shows nothing.
    void setWindows(RebuildWindows* windows);

    // drives: "All" or one drive letter.
    void UpdateAll(const QString& drives);

    bool running() const { return running_; }
    // The directories found by the rebuild running now, else by the last one.
    std::uint64_t DirsLogged() const;
    void setWorkers(unsigned workers) { workers_ = workers; }

private:
    // The lock on the data file, once taken by the walk's thread, is held until the file is
    // written.
    std::shared_ptr<const PathList> rebuild(const QString& drives, const SkipList& skip,
                                            WalkCache* cache, std::unique_ptr<DirTree>& tree,
                                            std::unique_ptr<DataFileLock>& lock);

    RebuildServices services_;
    RebuildTarget& target_;
    std::unique_ptr<RebuildWindows> noWindows_;
    RebuildWindows* windows_;
    unsigned workers_;
    bool running_ = false;
    const DirTree* walking_ = nullptr;
    std::uint64_t dirsLogged_ = 0;
};

// The message shown when a rebuild is asked for while one runs.
inline const QString kRebuildRunning =
    QStringLiteral("The directory tree is being rebuilt already. Please wait until it is done.");

}  // namespace zelkor
