#include "database/DirectoryRebuild.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

#include "database/DirTree.h"
#include "database/PathList.h"
#include "database/RebuildPlan.h"
#include "database/RebuildScope.h"
#include "database/RebuildWindows.h"
#include "database/SkipList.h"
#include "database/WalkCache.h"
#include "platform/DataFileLock.h"
#include "platform/Messages.h"
#include "settings/LiveSettings.h"

namespace zelkor {

namespace {

constexpr int kProgressIntervalMs = 50;

// The new list: the walked drives and what the plan keeps of the old one.
std::shared_ptr<const PathList> buildList(const RebuildPlan& plan, DirTree& tree,
                                          unsigned workers) {
    tree.walk(workers);
    auto list = std::make_shared<PathList>();
    plan.forEachPath(tree, [&](std::string_view path) { list->append(path); });
    return list;
}

// Stands in for the windows of a rebuild run without any.
class NoWindows : public RebuildWindows {
public:
    void setBusyPointer(bool) override {}
    void hideForRebuild() override {}
    void showProgress() override {}
    void showDirsLogged(std::uint64_t) override {}
    void closeProgress() override {}
    void showSearchBar() override {}
};

}  // namespace

DirectoryRebuild::DirectoryRebuild(RebuildServices services, RebuildTarget& target)
    : services_(services),
      target_(target),
      noWindows_(std::make_unique<NoWindows>()),
      windows_(noWindows_.get()),
      workers_(DirTree::defaultWorkers()) {}

void DirectoryRebuild::setWindows(RebuildWindows* windows) {
    windows_ = windows ? windows : noWindows_.get();
}

DirectoryRebuild::~DirectoryRebuild() = default;

std::uint64_t DirectoryRebuild::DirsLogged() const {
    return walking_ ? walking_->dirsLogged() : dirsLogged_;
}

void DirectoryRebuild::UpdateAll(const QString& drives) {
    if (running_) {
        services_.messages.show(kRebuildRunning);
        return;
    }
    // Walking a drive that is not there would only lose its paths.
    if (!RebuildScope(drives).all() && !drivePresent(services_.drives, drives)) {
        services_.messages.show(QStringLiteral("UpdateAll:  Error - ") +
                                absentDriveRefusal(drives) + QLatin1Char('.'));
        windows_->showSearchBar();
        return;
    }
    running_ = true;
    windows_->setBusyPointer(true);
    std::unique_ptr<DataFileLock> lock;
    try {
        // The walk cache of the file the list was read from or written to, if there is one.
        const SkipList skip(services_.settings.skipDirectories(), services_.drives);
        const std::string skipFingerprint = skip.fingerprint();
        const QString dataFile = target_.datafile();
        std::optional<WalkCache> cache;
        if (const DataFileStamp stamp = target_.listStamp(); stamp != DataFileStamp{})
            cache = readWalkCache(dataFile, stamp, skipFingerprint);
        std::unique_ptr<DirTree> tree;
        std::shared_ptr<const PathList> list =
            rebuild(drives, skip, cache ? &*cache : nullptr, tree, lock);
        windows_->closeProgress();
        windows_->setBusyPointer(false);
        if (RebuildScope(drives).all())
            target_.Clear();
        target_.setDirList(std::move(list));
        target_.WriteData();
        // A cache that cannot be written only costs the next rebuild a full walk.
        if (const DataFileStamp stamp = target_.listStamp(); stamp != DataFileStamp{})
            writeWalkCache(dataFile, stamp, skipFingerprint, *tree, cache ? &*cache : nullptr);
        windows_->showSearchBar();
    } catch (const std::exception& failure) {
        services_.messages.show(QStringLiteral("UpdateAll:  Error - ") +
                                QString::fromLocal8Bit(failure.what()));
        windows_->closeProgress();
        windows_->showSearchBar();
        windows_->setBusyPointer(false);
    }
    running_ = false;
}

// Walks on a thread of its own while this one runs events. A timer polls the counter for the
// progress window and the end of the walk: nothing crosses the threads but two atomics.
std::shared_ptr<const PathList> DirectoryRebuild::rebuild(const QString& drives,
                                                          const SkipList& skip, WalkCache* cache,
                                                          std::unique_ptr<DirTree>& walked,
                                                          std::unique_ptr<DataFileLock>& lock) {
    std::shared_ptr<const PathList> old = target_.dirList();
    const OldPathsInList oldPaths(*old);
    RebuildPlan plan(RebuildScope(drives), services_.settings.selectedDrives(), services_.drives,
                     &oldPaths);
    plan.readOld();
    walked = std::make_unique<DirTree>(plan.roots(), &skip, cache);
    DirTree& tree = *walked;

    windows_->hideForRebuild();
    dirsLogged_ = 0;
    windows_->showProgress();

    std::shared_ptr<const PathList> list;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    const QString dataFile = target_.datafile();
    auto work = [&] {
        try {
            if (!dataFile.isEmpty())
                lock = std::make_unique<DataFileLock>(dataFile);
            list = buildList(plan, tree, workers_);
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true, std::memory_order_release);
    };

    walking_ = &tree;
    struct Reset {
        const DirTree*& walking;
        ~Reset() { walking = nullptr; }
    } reset{walking_};
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer progress;
        QObject::connect(&progress, &QTimer::timeout, &loop, [&] {
            windows_->showDirsLogged(tree.dirsLogged());
            if (done.load(std::memory_order_acquire))
                loop.quit();
        });
        progress.start(kProgressIntervalMs);
        std::thread walker(work);
        loop.exec();
        walker.join();
    } else {
        work();  // no event loop to keep running
    }
    dirsLogged_ = tree.dirsLogged();
    windows_->showDirsLogged(dirsLogged_);
    if (failure)
        std::rethrow_exception(failure);
    return list;
}

}  // namespace zelkor
