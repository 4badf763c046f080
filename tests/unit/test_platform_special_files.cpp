#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "PathListBuilder.h"
#include "SearcherWithFakes.h"
#include "database/DataFile.h"
#include "database/PathList.h"
#include "database/RankCache.h"
#include "platform/ProfileFile.h"

using namespace zelkor;
using namespace zelkor::test;

// A FIFO, a device or a socket where a file is expected is refused at once: opening a FIFO
// for reading waits for a writer, and replacing one takes it from whoever made it.

namespace {

bool isFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A FIFO that a test may wrongly open for reading: a writer comes by now and then, so that
// an open that waits for one returns instead of hanging the test (and the read that follows
// sees an empty file).
class Fifo {
public:
    explicit Fifo(const QString& path) : path_(QFile::encodeName(path)) {
        EXPECT_EQ(::mkfifo(path_.constData(), 0600), 0);
        rescuer_ = std::thread([this] {
            while (!done_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (const int fd = ::open(path_.constData(), O_RDWR | O_NONBLOCK); fd >= 0)
                    ::close(fd);
            }
        });
    }
    ~Fifo() {
        done_ = true;
        rescuer_.join();
    }

private:
    QByteArray path_;
    std::atomic<bool> done_{false};
    std::thread rescuer_;
};

struct SpecialFiles : ::testing::Test, SearcherWithFakes {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    Fifo made{fifo};

    // The ranks cache of dir/data, in a cache folder of the test's own, made a link to the FIFO.
    bool rankCacheIsTheFifo() {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
        const QString cache = rankCacheName(dir.filePath("data"));
        return QDir().mkpath(QFileInfo(cache).path()) && QFile::link(fifo, cache);
    }
    ~SpecialFiles() override { qunsetenv("XDG_CACHE_HOME"); }
};

TEST_F(SpecialFiles, ReadingOneIsRefusedAtOnce) {
    for (const QString& name : {fifo, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(name.toStdString());
        PathList list;
        EXPECT_EQ(readDataFile(name, list), QStringLiteral("not a regular file"));
        EXPECT_EQ(mapDataFile(name, list), QStringLiteral("not a regular file"));
        EXPECT_EQ(readProfileString("Config", "DataFile", "default", name), "default");
    }
    ASSERT_TRUE(rankCacheIsTheFifo());
    EXPECT_FALSE(readRankCache(dir.filePath("data"), {}, 0));
}

TEST_F(SpecialFiles, NoneIsReplaced) {
    EXPECT_EQ(writeDataFile(fifo, *makePathList({"c:\\a"})), QStringLiteral("not a regular file"));
    QString error;
    EXPECT_FALSE(writeProfileString("Config", "DataFile", "x", fifo, &error));
    EXPECT_TRUE(error.contains(fifo)) << error.toStdString();
    ASSERT_TRUE(rankCacheIsTheFifo());
    EXPECT_TRUE(writeRankCache(dir.filePath("data"), {}, {}));
    EXPECT_TRUE(isFifo(fifo));
}

TEST_F(SpecialFiles, AsTheDataFileItEndsTheProgramWithItsMessage) {
    searcher.setDatafile(fifo);
    searcher.LoadData();
    EXPECT_EQ(messages.texts(), QStringList{"LoadData Error: not a regular file"});
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});

    searcher.setDirList(makePathList({"c:\\a"}));
    searcher.WriteData();
    EXPECT_EQ(messages.texts().last(),
              "WriteData Error: cannot write " + fifo + ": not a regular file");
    EXPECT_TRUE(isFifo(fifo));
}

}  // namespace
