#pragma once

#include <QByteArray>
#include <QTimer>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "database/BackgroundPasses.h"
#include "database/SkipList.h"
#include "database/WatchSet.h"

namespace zelkor {

class DirectoryWatchService;
class DirectoryWatches;
class DriveService;
class LiveSettings;
class TextSearch;
struct DirectoryChange;

struct LiveListServices {
    TextSearch& searcher;
    DriveService& drives;
    DirectoryWatchService& watching;
    const LiveSettings& settings;
    // A pass has written the data file: it is to be taken in.
    std::function<void()> written;
};

// Keeps the directory list fresh while the program runs with "Keep the list fresh" on: watches,
// within a budget, on the logged directories of the present selected drives, and passes in the
// background once changes have been seen and every ten minutes. A pass writes the data file as
// zelkor-find --update does, and the reload of the data file takes the new list in. Nothing is
// shown: a pass that fails says why on standard error, and the next one tries again.
class LiveList {
public:
    explicit LiveList(LiveListServices services);
    ~LiveList();
    LiveList(const LiveList&) = delete;
    LiveList& operator=(const LiveList&) = delete;

    // Starts or stops as the setting says now.
    void follow();
    // No more passes, and every watch goes.
    void stop();
    bool on() const { return watcher_ != nullptr; }
    // Another list became the directory list: the watches follow it.
    void listReplaced();
    // Before a rebuild the user asked for: a pass that runs is waited for.
    void waitForPass() { passes_.waitForPass(); }
    std::size_t watchesHeld() const { return set_.held(); }
    bool passRunning() const { return passes_.running(); }

private:
    class Port;
    void start();
    void plan();
    void takePlan(std::vector<QByteArray> wanted);
    void addWatches();
    void changed(const DirectoryChange& change);
    // A watch could not be added: a pass covers its directory.
    void missedWatch();
    PassWork preparePass();

    LiveListServices services_;
    std::unique_ptr<Port> port_;
    WatchSet set_;
    BackgroundPasses passes_;
    std::unique_ptr<DirectoryWatches> watcher_;
    std::array<QByteArray, 26> roots_;  // native, of the drives the watches are planned for
    SkipList skip_;                     // made names it skips are no change of the list
    QTimer planSoon_;
    QTimer addMore_;
    std::thread planner_;
    bool planAgain_ = false;
    bool missLedToPass_ = false;
};

}  // namespace zelkor
