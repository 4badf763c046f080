#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "CoreApplication.h"
#include "PathListBuilder.h"
#include "SearcherWithFakes.h"
#include "database/DataFile.h"
#include "platform/DataFileWatch.h"

using namespace zelkor;
using namespace zelkor::test;
using Paths = std::vector<std::string>;

namespace {

class ReloadTest : public ::testing::Test {
protected:
    ReloadTest() {
        coreApplication();  // the reload hands its list over through the event loop
        dataFile = folder.filePath(QStringLiteral("dir.dat"));
        writeFile({"c:\\old", "c:\\old\\zebra"});
        s.searcher.setDatafile(dataFile);
        s.searcher.setReloadFailureReport([this](const QString& why) { reports << why; });
        s.searcher.LoadData();
    }

    void writeFile(std::initializer_list<std::string_view> paths) {
        ASSERT_FALSE(writeDataFile(dataFile, *makePathList(paths)));
    }
    Paths list() const { return pathsOf(s.searcher.DirList()); }
    Paths shown() {
        Paths rows;
        for (int row = 0; row < s.searcher.results().rowCount(); ++row)
            rows.emplace_back(s.searcher.results().pathView(row));
        return rows;
    }

    QTemporaryDir folder;
    QString dataFile;
    SearcherWithFakes s;
    QStringList reports;
};

// A replaced file becomes the whole list; a search while it reads answers from the list as it
// was, and the results shown keep their rows until the next search.
TEST_F(ReloadTest, TakesInTheReplacedFileWhileSearchesAnswerFromTheOldList) {
    s.searcher.Find(QStringLiteral("zebra"), 0);
    writeFile({"c:\\new", "c:\\new\\zebrafolder"});
    s.searcher.reloadDataFile();
    s.searcher.Find(QStringLiteral("old"), 0);
    EXPECT_EQ(shown(), (Paths{"c:\\old"}));
    s.searcher.waitForReload();
    EXPECT_EQ(list(), (Paths{"c:\\new", "c:\\new\\zebrafolder"}));
    EXPECT_EQ(shown(), (Paths{"c:\\old"}));
    s.searcher.Find(QStringLiteral("zebra"), 0);
    EXPECT_EQ(shown(), (Paths{"c:\\new\\zebrafolder"}));
    EXPECT_TRUE(reports.isEmpty());
}

// A file that cannot be read keeps the list and is reported once; the next good one is taken in.
TEST_F(ReloadTest, AFileThatCannotBeReadKeepsTheListAndTheNextGoodOneIsTakenIn) {
    QFile::remove(dataFile);
    s.searcher.reloadDataFile();
    s.searcher.waitForReload();
    QDir().mkdir(dataFile);  // not a file at all
    s.searcher.reloadDataFile();
    s.searcher.waitForReload();
    EXPECT_EQ(list(), (Paths{"c:\\old", "c:\\old\\zebra"}));
    ASSERT_EQ(reports.size(), 2);
    for (const QString& report : reports)
        EXPECT_TRUE(report.contains(dataFile)) << report.toStdString();
    EXPECT_TRUE(s.messages.shown.empty());
    EXPECT_FALSE(s.process.ended());

    QDir().rmdir(dataFile);
    writeFile({"c:\\good"});
    s.searcher.reloadDataFile();
    s.searcher.waitForReload();
    EXPECT_EQ(list(), (Paths{"c:\\good"}));
}

// A change while a reload reads is followed by another, which ends with the latest file.
TEST_F(ReloadTest, AChangeDuringAReloadIsTakenInAfterIt) {
    writeFile({"c:\\first"});
    s.searcher.reloadDataFile();
    writeFile({"c:\\second"});
    s.searcher.reloadDataFile();
    EXPECT_TRUE(eventsUntil([&] { return list() == Paths{"c:\\second"}; }));
}

// The watch: a file renamed into place or rewritten in place is seen; the program's own write,
// marked as seen, and other files in the folder are not.
TEST(DataFileWatchTest, SeesTheFileReplacedOrRewrittenButNotWhatItWasToldOrOtherFiles) {
    coreApplication();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dir.dat"));
    ASSERT_FALSE(writeDataFile(path, *makePathList({"c:\\a"})));
    int changes = 0;
    DataFileWatch watch(path, [&] { ++changes; });

    ASSERT_FALSE(writeDataFile(path, *makePathList({"c:\\b"})));  // a rename into place
    EXPECT_TRUE(eventsUntil([&] { return changes == 1; }));

    QFile file(path);  // a rewrite in place
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\"c:\\longer\"\r\n");
    file.close();
    EXPECT_TRUE(eventsUntil([&] { return changes == 2; }));

    ASSERT_FALSE(writeDataFile(path, *makePathList({"c:\\own"})));
    watch.markSeen();
    QFile other(folder.filePath(QStringLiteral("dir.dat.ranks")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    eventsUntil([] { return false; }, 800);  // well past the watch's settling
    EXPECT_EQ(changes, 2);
}

}  // namespace
