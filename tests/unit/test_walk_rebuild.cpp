#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CoreApplication.h"
#include "FakeDrives.h"
#include "FakeProcessControl.h"
#include "FakeSearchWindows.h"
#include "MemorySettings.h"
#include "PathListBuilder.h"
#include "ScriptedMessages.h"
#include "TreeFixture.h"
#include "database/DirectoryRebuild.h"
#include "database/FileRebuild.h"
#include "database/RebuildWindows.h"
#include "database/TextSearch.h"
#include "database/WalkCache.h"

namespace zelkor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Records what the rebuild asks of the windows; the progress counts go to their own list.
class RecordingRebuildWindows : public RebuildWindows {
public:
    void setBusyPointer(bool busy) override { calls.push_back(busy ? "busy" : "default"); }
    void hideForRebuild() override { calls.push_back("hide"); }
    void showProgress() override {
        calls.push_back("showProgress");
        if (onShowProgress)
            onShowProgress();
    }
    void showDirsLogged(std::uint64_t count) override { counts.push_back(count); }
    void closeProgress() override { calls.push_back("closeProgress"); }
    void showSearchBar() override { calls.push_back("showSearchBar"); }

    std::vector<std::string> calls;
    std::vector<std::uint64_t> counts;
    std::function<void()> onShowProgress;
};

// Drives c and d over two folders of a fixture tree, and a data file beside them.
class RebuildTest : public ::testing::Test {
protected:
    RebuildTest() {
        test::coreApplication();  // the rebuild runs events while it walks
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QString::fromStdString(tree.at("cache"))));
        tree.dir("c/usr/share");
        tree.dir("c/etc");
        tree.dir("d/home/me");
        tree.dir("d/.cache/x");
        drives.roots = {{'c', QByteArray::fromStdString(tree.at("c"))},
                        {'d', QByteArray::fromStdString(tree.at("d"))}};
        dataFile = QString::fromStdString(tree.at("dir.dat"));
        searcher.setDatafile(dataFile);
        searcher.setRebuildWindows(&windows);
    }

    ~RebuildTest() override { qunsetenv("XDG_CACHE_HOME"); }

    std::vector<std::string> list() const { return test::pathsOf(searcher.DirList()); }
    std::string fileText() const { return textOf(dataFile); }
    static std::string textOf(const QString& name) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll().toStdString();
    }
    static std::string linesOf(const std::vector<std::string>& paths) {
        std::string out;
        for (const std::string& path : paths) out += "\"" + path + "\"\r\n";
        return out;
    }
    void holdList(std::initializer_list<std::string_view> paths) {
        searcher.setDirList(test::makePathList(paths));
    }
    // A rebuild of both drives into the data file, with the walk cache.
    FileRebuildRequest bothDrives() {
        settings.setSelectedDrives({QStringLiteral("c: [/]"), QStringLiteral("d: [/d]")});
        return {QStringLiteral("All"), settings.selectedDrives(), dataFile, 2, QString()};
    }
    // Rebuilds twice once the tree's times settle, so that the cache then holds every directory
    // as listed clearly after its last change.
    void settled(const FileRebuildRequest& request) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        rebuildDataFile(request, drives);
        EXPECT_FALSE(rebuildDataFile(request, drives).failure);
    }

    test::TreeFixture tree;
    test::FakeDrives drives;
    test::ScriptedMessages messages;
    test::FakeProcessControl process;
    MemorySettings settings;
    test::FakeSearchWindows searchWindows;
    RecordingRebuildWindows windows;
    TextSearch searcher{SearchServices{drives, messages, process, settings}, searchWindows};
    QString dataFile;
};

TEST_F(RebuildTest, FullRebuildWalksTheSelectedDrivesInListOrder) {
    settings.setSelectedDrives({QStringLiteral("D: [/d]"), QStringLiteral("c: [/]")});
    holdList({"c:\\gone", "e:\\kept"});  // drive e is not present
    searcher.UpdateAll(QStringLiteral("All"));

    std::vector<std::string> expected = test::readdirPreorder(tree.at("d"), "D:\\");
    for (const std::string& path : test::readdirPreorder(tree.at("c"), "c:\\"))
        expected.push_back(path);
    EXPECT_EQ(expected.size(), 5u);
    EXPECT_EQ(searcher.DirsLogged(), expected.size());
    expected.push_back("e:\\kept");
    EXPECT_THAT(list(), ElementsAreArray(expected));
    EXPECT_EQ(fileText(), linesOf(expected));
    EXPECT_THAT(windows.calls, ElementsAre("busy", "hide", "showProgress", "closeProgress",
                                           "default", "showSearchBar"));
    EXPECT_EQ(windows.counts.back(), 5u);  // the kept path was not found by this walk
    EXPECT_THAT(searchWindows.calls, ElementsAre("showSearchBar"));  // from WriteData
    EXPECT_THAT(messages.shown, IsEmpty());
}

// The program's rebuild and zelkor-find's share the walk cache beside the data file: each
// leaves one the other trusts, and each gives the full walk's list.
TEST_F(RebuildTest, TheProgramsRebuildAndZelkorFindsShareTheWalkCache) {
    settings.setSelectedDrives({QStringLiteral("c: [/]"), QStringLiteral("d: [/d]")});
    auto findRebuild = [&] {
        return rebuildDataFile(
            {QStringLiteral("All"), settings.selectedDrives(), dataFile, 2, QString()}, drives);
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the tree's times settle
    searcher.UpdateAll(QStringLiteral("All"));
    const std::string full = fileText();
    EXPECT_EQ(findRebuild().dirsRead, 0u);
    EXPECT_EQ(fileText(), full);

    tree.dir("c/usr/new");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(findRebuild().dirsRead, 2u);  // usr and new
    searcher.setDirList(test::makePathList({}));
    searcher.LoadData();  // the list is the file's again
    tree.dir("c/etc/newer");
    searcher.UpdateAll(QStringLiteral("All"));
    EXPECT_EQ(fileText(), linesOf(list()));
    std::vector<std::string> expected = test::readdirPreorder(tree.at("c"), "c:\\");
    for (const std::string& path : test::readdirPreorder(tree.at("d"), "d:\\"))
        expected.push_back(path);
    EXPECT_EQ(expected.size(), 7u);
    EXPECT_EQ(list(), expected);
}

// Which version of a file is at its name: its inode and its change of content.
std::pair<ino_t, std::int64_t> versionOf(const QString& file) {
    struct stat st {};
    if (stat(QFile::encodeName(file).constData(), &st) != 0)
        return {0, 0};
    return {st.st_ino, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A rebuild that finds the tree as the cache has it writes neither file, so that whoever
// watches the data file has nothing to reload; a change anywhere writes both.
TEST_F(RebuildTest, ARebuildThatFindsNothingChangedWritesNothing) {
    const QString cacheFile = walkCacheName(dataFile);
    const FileRebuildRequest request = bothDrives();
    settled(request);
    const std::string text = fileText();
    const auto dataVersion = versionOf(dataFile);
    const auto cacheVersion = versionOf(cacheFile);
    ASSERT_NE(cacheVersion.first, 0u);
    const FileRebuildOutcome same = rebuildDataFile(request, drives);
    EXPECT_FALSE(same.failure);
    EXPECT_EQ(same.dirsRead, 0u);
    EXPECT_EQ(same.dirsLogged, 5u);
    EXPECT_EQ(versionOf(dataFile), dataVersion);
    EXPECT_EQ(versionOf(cacheFile), cacheVersion);
    EXPECT_EQ(fileText(), text);

    const auto allDrives = drives.roots;
    const std::vector<std::pair<const char*, std::function<FileRebuildRequest()>>> changes = {
        {"a directory made deep down",
         [&] {
             tree.dir("c/usr/share/deep");
             return request;
         }},
        {"a rename",
         [&] {
             std::filesystem::rename(tree.at("c/etc"), tree.at("c/etc2"));
             return request;
         }},
        {"a drive absent",
         [&] {
             drives.roots.erase('d');
             return request;
         }},
        {"a skip list changed",
         [&] {
             FileRebuildRequest skipping = request;
             skipping.skipDirectories = QStringLiteral("nowhere");
             return skipping;
         }},
        {"a full rebuild",
         [&] {
             FileRebuildRequest full = request;
             full.full = true;
             return full;
         }},
    };
    for (const auto& [change, apply] : changes) {
        SCOPED_TRACE(change);
        drives.roots = allDrives;
        settled(request);
        const auto before = versionOf(dataFile);
        const auto cacheBefore = versionOf(cacheFile);
        const FileRebuildOutcome outcome = rebuildDataFile(apply(), drives);
        EXPECT_FALSE(outcome.failure);
        EXPECT_NE(versionOf(dataFile), before);
        EXPECT_NE(versionOf(cacheFile), cacheBefore);
        EXPECT_NE(versionOf(cacheFile).first, 0u);
    }
}

// A rebuild that proves every directory still writes where the last file holds other paths
// than those directories': after no drive, one drive alone, or a drive under another letter, the
// file is the one a full walk writes, on the detour and back.
TEST_F(RebuildTest, AProvenTreeIsWrittenWhereTheLastFileHeldOtherPaths) {
    const FileRebuildRequest request = bothDrives();
    FileRebuildRequest none = request;
    none.selectedDrives.clear();
    FileRebuildRequest oneDrive = request;
    oneDrive.drives = QStringLiteral("d");
    FileRebuildRequest relabelled = request;
    relabelled.selectedDrives = {QStringLiteral("c"), QStringLiteral("e")};
    const auto allDrives = drives.roots;
    settled(request);
    const std::string text = fileText();
    for (const auto& [detour, asked] :
         {std::pair("no drive", none), std::pair("one drive", oneDrive),
          std::pair("another letter", relabelled)}) {
        SCOPED_TRACE(detour);
        drives.roots = allDrives;
        drives.roots['e'] = allDrives.at('d');
        // Beside it, from the same old list, so that this file's cache stays as the detour
        // leaves it.
        FileRebuildRequest full = asked;
        full.dataFile += QStringLiteral(".full");
        full.full = true;
        QFile::remove(full.dataFile);
        ASSERT_TRUE(QFile::copy(dataFile, full.dataFile));
        settled(asked);
        rebuildDataFile(full, drives);
        EXPECT_EQ(fileText(), textOf(full.dataFile));
        settled(request);
        EXPECT_EQ(fileText(), text);
    }
}

// A drive left out of the selection keeps its directories in the cache for when it comes back:
// rebuilds that find nothing changed meanwhile still write nothing, and its return writes.
TEST_F(RebuildTest, ADriveLeftOutLeavesRebuildsThatFindNothingChangedWritingNothing) {
    const FileRebuildRequest both = bothDrives();
    FileRebuildRequest leftOut = both;
    leftOut.selectedDrives = {QStringLiteral("c: [/]")};
    settled(both);
    const std::string text = fileText();
    settled(leftOut);
    const auto version = versionOf(dataFile);
    const FileRebuildOutcome same = rebuildDataFile(leftOut, drives);
    EXPECT_FALSE(same.failure);
    EXPECT_EQ(same.dirsRead, 0u);
    EXPECT_EQ(versionOf(dataFile), version);
    EXPECT_EQ(rebuildDataFile(both, drives).dirsRead, 0u);  // d's directories, from the cache
    EXPECT_NE(versionOf(dataFile), version);
    EXPECT_EQ(fileText(), text);
}

// A file that kept an absent drive's paths holds paths of no root of its cache: once the drive
// is back, a rebuild of no drive at all still writes, an empty file.
TEST_F(RebuildTest, NoDriveAfterAFileThatKeptPathsWritesAnEmptyFile) {
    const FileRebuildRequest both = bothDrives();
    FileRebuildRequest none = both;
    none.selectedDrives.clear();
    settled(both);
    const auto allDrives = drives.roots;
    drives.roots.erase('d');
    EXPECT_EQ(rebuildDataFile(both, drives).kept.size(), 1u);
    drives.roots = allDrives;
    EXPECT_FALSE(rebuildDataFile(none, drives).failure);
    EXPECT_EQ(fileText(), "");
}

TEST_F(RebuildTest, OneDriveRebuildReplacesThatDriveInEitherCase) {
    settings.setSelectedDrives({QStringLiteral("c: [/]")});
    for (const QString& letter : {QStringLiteral("d"), QStringLiteral("D")}) {
        SCOPED_TRACE(letter.toStdString());
        holdList({"c:\\keep", "d:\\old", "C:\\Keep2", "D:\\old2", "e:\\keep3"});
        searcher.UpdateAll(letter);
        std::vector<std::string> expected = {"c:\\keep", "C:\\Keep2", "e:\\keep3"};
        for (const std::string& path :
             test::readdirPreorder(tree.at("d"), letter.toStdString() + ":\\"))
            expected.push_back(path);
        EXPECT_THAT(list(), ElementsAreArray(expected));
        EXPECT_EQ(searcher.DirsLogged(), 2u);
        EXPECT_EQ(fileText(), linesOf(expected));
    }
}

TEST_F(RebuildTest, NoDriveSelectedWritesAnEmptyFile) {
    holdList({"c:\\old"});
    QFile old(dataFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("\"c:\\old\"\r\n");
    old.close();
    searcher.UpdateAll(QStringLiteral("All"));
    EXPECT_THAT(list(), IsEmpty());
    EXPECT_EQ(searcher.DirsLogged(), 0u);
    EXPECT_EQ(fileText(), "");
}

// Only the exact text "All" means every drive; "all" names no drive that is present, so the
// rebuild is refused and changes nothing.
TEST_F(RebuildTest, AllIsComparedExactly) {
    settings.setSelectedDrives({QStringLiteral("c: [/]")});
    holdList({"c:\\old", "a:\\other"});
    searcher.UpdateAll(QStringLiteral("all"));
    EXPECT_THAT(list(), ElementsAre("c:\\old", "a:\\other"));
    EXPECT_THAT(messages.texts(),
                ElementsAre("UpdateAll:  Error - drive all: is not present, so its directories "
                            "are kept as they are."));
    EXPECT_EQ(fileText(), "<missing>");
}

// An unplugged disk or an unmounted share keeps its paths, in its place among the drives; so
// does a drive whose root cannot be opened.
TEST_F(RebuildTest, AFullRebuildKeepsThePathsOfDrivesItCannotWalk) {
    drives.roots['f'] = QByteArray::fromStdString(tree.at("no-such-folder"));
    settings.setSelectedDrives(
        {QStringLiteral("c: [/]"), QStringLiteral("d: [/d]"), QStringLiteral("f: [/f]")});
    holdList({"c:\\old", "E:\\kept", "e:\\kept\\x", "1 junk", "d:\\old", "g:\\kept", "f:\\kept",
              "e:\\late", "q:\\kept"});
    searcher.UpdateAll(QStringLiteral("All"));

    std::vector<std::string> expected = test::readdirPreorder(tree.at("c"), "c:\\");
    for (const char* kept : {"E:\\kept", "e:\\kept\\x", "e:\\late"}) expected.push_back(kept);
    for (const std::string& path : test::readdirPreorder(tree.at("d"), "d:\\"))
        expected.push_back(path);
    for (const char* kept : {"g:\\kept", "f:\\kept", "q:\\kept"}) expected.push_back(kept);
    EXPECT_THAT(list(), ElementsAreArray(expected));
    EXPECT_EQ(fileText(), linesOf(expected));
    EXPECT_THAT(messages.shown, IsEmpty());
}

// The old file is read a run of lines at a time: an absent drive's paths that fill many runs,
// of every length so that lines straddle the runs' ends, come back whole and in order, in the
// same place.
TEST_F(RebuildTest, AnAbsentDrivesManyPathsAreKeptWholeAcrossTheReadsRuns) {
    std::vector<std::string> kept;
    for (int i = 0; i < 20000; ++i)
        kept.push_back("e:\\" + std::string(std::size_t(i % 97), 'a' + char(i % 26)) +
                       std::to_string(i));
    std::vector<std::string> old = {"c:\\old"};
    old.insert(old.end(), kept.begin(), kept.end());
    old.push_back("d:\\old");
    {
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(linesOf(old)));
    }
    const FileRebuildOutcome outcome = rebuildDataFile(bothDrives(), drives);
    ASSERT_FALSE(outcome.failure);
    ASSERT_EQ(outcome.kept.size(), 1u);
    EXPECT_EQ(outcome.kept[0].paths, kept.size());

    std::vector<std::string> expected = test::readdirPreorder(tree.at("c"), "c:\\");
    expected.insert(expected.end(), kept.begin(), kept.end());
    for (const std::string& path : test::readdirPreorder(tree.at("d"), "d:\\"))
        expected.push_back(path);
    EXPECT_EQ(fileText(), linesOf(expected));
}

TEST_F(RebuildTest, AOneDriveRebuildOfADriveThatIsNotPresentIsRefused) {
    settings.setSelectedDrives({QStringLiteral("c: [/]")});
    holdList({"c:\\old", "e:\\kept"});
    searcher.UpdateAll(QStringLiteral("E"));
    EXPECT_THAT(list(), ElementsAre("c:\\old", "e:\\kept"));
    EXPECT_THAT(messages.texts(),
                ElementsAre("UpdateAll:  Error - drive E: is not present, so its directories are "
                            "kept as they are."));
    EXPECT_EQ(fileText(), "<missing>");
    EXPECT_THAT(windows.calls, ElementsAre("showSearchBar"));
}

// Events run while the walk does; meanwhile the list is the old one and another rebuild is
// refused. The call is queued before the rebuild starts, so it runs before the walk can end.
TEST_F(RebuildTest, DuringTheWalkSearchesSeeTheOldListAndRebuildsAreRefused) {
    settings.setSelectedDrives({QStringLiteral("c: [/]")});
    holdList({"c:\\old"});
    std::vector<std::string> seen;
    bool wasRebuilding = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            wasRebuilding = searcher.rebuilding();
            seen = list();
            searcher.UpdateAll(QStringLiteral("All"));
        },
        Qt::QueuedConnection);
    searcher.UpdateAll(QStringLiteral("All"));

    EXPECT_TRUE(wasRebuilding);
    EXPECT_THAT(seen, ElementsAre("c:\\old"));
    EXPECT_THAT(messages.texts(), ElementsAre(kRebuildRunning));
    EXPECT_EQ(list().size(), 3u);
    EXPECT_FALSE(searcher.rebuilding());
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "showProgress"), 1);
}

class FailingDrives : public test::FakeDrives {
public:
    std::optional<QByteArray> toNative(const QByteArray&) override {
        throw std::runtime_error("the drive map cannot be read");
    }
};

// A failure outside the walk is reported; the list and the data file stay as they were.
TEST_F(RebuildTest, FailureOutsideTheWalkIsReportedAndWritesNothing) {
    FailingDrives failing;
    TextSearch broken{SearchServices{failing, messages, process, settings}, searchWindows};
    broken.setDatafile(dataFile);
    broken.setRebuildWindows(&windows);
    broken.setDirList(test::makePathList({"c:\\old"}));
    settings.setSelectedDrives({QStringLiteral("c: [/]")});

    broken.UpdateAll(QStringLiteral("All"));
    EXPECT_THAT(messages.texts(),
                ElementsAre(QStringLiteral("UpdateAll:  Error - the drive map cannot be read")));
    EXPECT_THAT(test::pathsOf(broken.DirList()), ElementsAre("c:\\old"));
    EXPECT_EQ(fileText(), "<missing>");
    EXPECT_EQ(windows.calls.back(), "default");
    EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "showSearchBar"),
              windows.calls.end());
    EXPECT_FALSE(process.ended());
}

}  // namespace
}  // namespace zelkor
