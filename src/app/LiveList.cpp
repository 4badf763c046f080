#include "app/LiveList.h"

#include <QMetaObject>
#include <algorithm>

#include "database/FileRebuild.h"
#include "database/TextSearch.h"
#include "database/WatchChoice.h"
#include "platform/DirectoryWatches.h"
#include "platform/DriveService.h"
#include "platform/DriveSnapshot.h"
#include "platform/LinuxDrives.h"
#include "platform/StandardError.h"
#include "settings/LiveSettings.h"

namespace zelkor {

namespace {

// A rebuild first empties the list and then gives the new one: the watches follow the last.
constexpr int kPlanDelayMs = 100;
// Adding a watch costs the system a path lookup: so many between two events keep the bar quick.
constexpr std::size_t kWatchesPerEvent = 1000;

}  // namespace

// The system's watches under drive-letter paths, made native through the drives' roots.
class LiveList::Port : public WatchPort {
public:
    explicit Port(LiveList& live) : live_(live) {}
    int add(const QByteArray& drivePath) override {
        const int letter = drivePath.isEmpty() ? -1 : driveLetterIndex(drivePath[0]);
        if (!live_.watcher_ || letter < 0 || live_.roots_[std::size_t(letter)].isEmpty())
            return -1;
        return live_.watcher_->add(nativeBelowRoot(live_.roots_[std::size_t(letter)], drivePath));
    }
    void remove(int watch) override {
        if (live_.watcher_)
            live_.watcher_->remove(watch);
    }

private:
    LiveList& live_;
};

LiveList::LiveList(LiveListServices services)
    : services_(services),
      port_(std::make_unique<Port>(*this)),
      set_(*port_),
      passes_(PassHooks{
          [this] { return !services_.searcher.rebuilding() && !services_.searcher.loading(); },
          [this] { return preparePass(); },
          [](const std::optional<QString>& failure) {
              if (failure)
                  writeStandardErrorLine(QStringLiteral("zelkor: the list could not be brought up "
                                                        "to date: ") +
                                         *failure);
          }}) {
    planSoon_.setSingleShot(true);
    planSoon_.setInterval(kPlanDelayMs);
    QObject::connect(&planSoon_, &QTimer::timeout, [this] { plan(); });
    addMore_.setInterval(0);
    QObject::connect(&addMore_, &QTimer::timeout, [this] { addWatches(); });
}

LiveList::~LiveList() {
    if (planner_.joinable())
        planner_.join();
    set_.clear();
}

void LiveList::follow() {
    const bool wanted = services_.settings.isOn(Option::KeepFresh);
    if (wanted && !on())
        start();
    else if (!wanted && on())
        stop();
}

void LiveList::start() {
    watcher_ = services_.watching.watch(DirectoryWatcherEvents{
        [this](const DirectoryChange& change) { changed(change); },
        [this](int watch) { set_.ended(watch); }, [this] { passes_.changeSeen(); }});
    set_.setBudget(
        watchBudget(services_.watching.maxUserWatches(), services_.settings.watchLimit()));
    passes_.start();
    listReplaced();
}

void LiveList::stop() {
    passes_.stop();
    planSoon_.stop();
    addMore_.stop();
    set_.clear();
    watcher_.reset();
}

void LiveList::listReplaced() {
    if (on())
        planSoon_.start();
}

// Which directories to watch is worked out on a thread of its own from the list (which no one
// changes); the watches are then added a share at a time between events.
void LiveList::plan() {
    if (planner_.joinable()) {
        planAgain_ = true;
        return;
    }
    std::vector<QByteArray> roots;
    roots_ = {};
    const QByteArray present = services_.drives.logicalDriveStrings().toLower();
    for (const QString& entry : services_.settings.selectedDrives()) {
        const QByteArray root = entry.left(1).toLatin1().toLower() + ":\\";
        const int letter = driveLetterIndex(root[0]);
        if (letter < 0 || !present.contains(root))
            continue;
        if (const auto native = services_.drives.toNative(root)) {
            roots_[std::size_t(letter)] = *native;
            roots.push_back(root);
        }
    }
    skip_ = SkipList(services_.settings.skipDirectories(), services_.drives);
    planner_ = std::thread([this, list = services_.searcher.dirList(), roots = std::move(roots),
                            recent = set_.recent(), budget = set_.budget()] {
        std::vector<QByteArray> wanted = chooseWatched(*list, roots, recent, budget);
        QMetaObject::invokeMethod(
            &planSoon_,
            [this, wanted = std::move(wanted)]() mutable { takePlan(std::move(wanted)); },
            Qt::QueuedConnection);
    });
}

void LiveList::takePlan(std::vector<QByteArray> wanted) {
    planner_.join();
    if (std::exchange(planAgain_, false)) {
        plan();
        return;
    }
    if (!on())
        return;
    set_.follow(wanted);
    addWatches();
}

void LiveList::addWatches() {
    if (set_.addSome(kWatchesPerEvent) > 0)
        missedWatch();
    if (set_.pending())
        addMore_.start();
    else
        addMore_.stop();
}

void LiveList::changed(const DirectoryChange& change) {
    // A hidden directory, or one the walk passes over, is no change of the list.
    if (change.name.startsWith('.') ||
        (change.kind == DirectoryChange::Made && skip_.skipsName(change.name.toStdString())))
        return;
    const bool watched =
        set_.sawChange(change.watch, change.kind == DirectoryChange::Made ? &change.name : nullptr,
                       change.kind == DirectoryChange::Gone ? &change.name : nullptr);
    missLedToPass_ = false;
    if (!watched)
        missedWatch();
    passes_.changeSeen();
}

// The pass's new list brings a new plan, which would miss the same watch again: a miss leads to
// one pass until a change is seen, and the periodic passes cover the rest.
void LiveList::missedWatch() {
    if (!std::exchange(missLedToPass_, true))
        passes_.changeSeen();
}

PassWork LiveList::preparePass() {
    const QStringList selected = services_.settings.selectedDrives();
    const QString dataFile = services_.searcher.datafile();
    // No drive selected would empty the list: that is the user's own rebuild to do.
    if (selected.isEmpty() || dataFile.isEmpty())
        return {};
    // Half the processors: the other half stay the user's, even at the idle priority.
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency() / 2);
    FileRebuildRequest request{QStringLiteral("All"), selected, dataFile, workers,
                               services_.settings.skipDirectories()};
    auto drives = std::make_shared<DriveSnapshot>(services_.drives);
    return [request = std::move(request), drives]() -> std::optional<QString> {
        return rebuildDataFile(request, *drives).failure;
    };
}

}  // namespace zelkor
