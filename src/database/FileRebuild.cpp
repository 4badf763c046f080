#include "database/FileRebuild.h"

#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "database/DataFile.h"
#include "database/DataFileWriter.h"
#include "database/DirTree.h"
#include "database/OldPaths.h"
#include "database/PathList.h"
#include "database/RebuildScope.h"
#include "database/SkipList.h"
#include "database/WalkCache.h"
#include "platform/DataFileLock.h"

namespace zelkor {

namespace {

// What the walk holds: the cache it starts from and the tree it finds.
struct WalkMemory {
    std::optional<WalkCache> cache;
    std::optional<DirTree> tree;
};

}  // namespace

FileRebuildOutcome rebuildDataFile(const FileRebuildRequest& request, DriveService& drives) {
    FileRebuildOutcome outcome;
    if (request.dataFile.isEmpty()) {
        outcome.failure = QStringLiteral("no data file is specified");
        return outcome;
    }
    const RebuildScope scope(request.drives);
    if (!scope.all() && !drivePresent(drives, request.drives)) {
        outcome.failure = absentDriveRefusal(request.drives);
        return outcome;
    }
    // From the old list to the new file: another rebuild's file is either wholly before this
    // one, and its list is the old one here, or wholly after.
    const DataFileLock lock(request.dataFile);
    auto cannotRead = [&](const QString& why) {
        outcome.failure = QStringLiteral("cannot read %1: %2").arg(request.dataFile, why);
        return outcome;
    };
    OldPathsInFile old;
    if (auto failure = old.open(request.dataFile))
        return cannotRead(*failure);
    RebuildPlan plan(scope, request.selectedDrives, drives, &old);
    const SkipList skip(request.skipDirectories, drives);
    const std::string skipFingerprint = skip.fingerprint();
    // A process that ends next hands the walk's memory back faster than freeing it here would.
    const std::unique_ptr<WalkMemory, void (*)(WalkMemory*)> memory(
        new WalkMemory,
        request.endsProcess ? +[](WalkMemory*) {} : +[](WalkMemory* m) { delete m; });
    std::optional<WalkCache>& cache = memory->cache;
    // The cache is trusted only beside the bytes it names; a read without parsing proves them,
    // and the plan's pass, which parses them, goes on beside the walk.
    if (!request.full) {
        old.prove();
        if (old.failure())
            return cannotRead(*old.failure());
        if (old.stamp() != DataFileStamp{})
            cache = readWalkCache(request.dataFile, old.stamp(), skipFingerprint);
    }

    auto cannotWrite = [&](const QString& why) {
        outcome.failure = QStringLiteral("cannot write %1: %2").arg(request.dataFile, why);
        return outcome;
    };
    // Without a cache a write is sure, and the file is opened before the walk, so that one that
    // cannot be written is known at once; with one, only once the walk tells that it must be.
    DataFileWriter writer(request.dataFile);
    if (!cache)
        if (auto failure = writer.open())
            return cannotWrite(*failure);
    DirTree& tree = memory->tree.emplace(plan.roots(), &skip, cache ? &*cache : nullptr);
    std::exception_ptr readFailure;
    {
        std::jthread reading([&] {
            if (!cache)
                discardWalkCache(request.dataFile);
            try {
                plan.readOld();
            } catch (...) {
                readFailure = std::current_exception();
            }
        });
        tree.walk(request.workers);
    }
    if (readFailure)
        std::rethrow_exception(readFailure);
    if (old.failure())
        return cannotRead(*old.failure());
    outcome.dirsLogged = tree.dirsLogged();
    outcome.dirsRead = tree.dirsRead();
    outcome.kept = plan.keptDrives(tree);
    if (cache) {
        // Nothing changed: neither file is written, and whoever watches the data file has
        // nothing to reload.
        if (plan.keepsNothing(tree) && cache->provenWhole(tree))
            return outcome;
        if (auto failure = writer.open())
            return cannotWrite(*failure);
    }

    // The new cache is written while the paths are; one that cannot be written only costs the
    // next rebuild a full walk. An old one that was read goes only now: freeing its blocks then
    // costs nothing at the end, while the new one takes its name.
    WalkCacheWriter newCache(request.dataFile);
    std::jthread making([&] {
        if (cache)
            discardWalkCache(request.dataFile);
        newCache.writeBody(tree, cache ? &*cache : nullptr, skipFingerprint,
                           plan.keepsNothing(tree));
    });
    plan.forEachPath(tree, [&](std::string_view path) { writer.add(path); });
    making.join();
    if (old.failure())
        return cannotRead(*old.failure());
    if (auto failure = writer.commit())
        return cannotWrite(*failure);
    if (writer.stamp() != DataFileStamp{})
        newCache.commit(writer.stamp());
    return outcome;
}

}  // namespace zelkor
