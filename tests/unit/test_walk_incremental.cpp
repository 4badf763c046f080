#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FakeDrives.h"
#include "TreeFixture.h"
#include "WithoutOpenat2.h"
#include "database/CacheFile.h"
#include "database/DirTree.h"
#include "database/DirTreeNode.h"
#include "database/FileRebuild.h"
#include "database/WalkCache.h"

namespace zelkor {
namespace {

namespace fs = std::filesystem;

QByteArray contents(const std::string& file) {
    QFile f(QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The first line that differs, in both files.
std::string firstDifference(const QByteArray& incremental, const QByteArray& full) {
    const QList<QByteArray> a = incremental.split('\n'), b = full.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = i < a.size() ? a[i] : "<none>", y = i < b.size() ? b[i] : "<none>";
        if (x != y)
            return "line " + std::to_string(i + 1) + ": " + x.toStdString() + " against " +
                   y.toStdString() + " of a full walk";
    }
    return "";
}

// Two drives over two trees that change at random between rebuilds. Each round the data file
// rebuilt with the walk cache is compared with one rebuilt by a full walk of the same trees.
class ChangingTrees {
public:
    ChangingTrees(const std::string& base, unsigned seed, bool modes)
        : base_(base), random_(seed), modes_(modes) {
        fs::create_directories(base_ + "/t");
        fs::create_directories(base_ + "/u");
        // A wide directory too, which the walk opens to tell its subdirectories from it.
        for (int i = 0; i < 24; ++i)
            fs::create_directories(base_ + "/t/wide/w" + std::to_string(i) + "/x");
        for (int i = 0; i < 80; ++i) makeDirectory();
        drives_.roots = {{'t', QByteArray::fromStdString(base_ + "/t")},
                         {'u', QByteArray::fromStdString(base_ + "/u")}};
    }

    ~ChangingTrees() {
        for (const std::string& dir : locked_) chmod(dir.c_str(), 0755);
        std::error_code ignored;
        fs::remove_all(base_ + "/t", ignored);
        fs::remove_all(base_ + "/u", ignored);
        for (const char* file : {"inc.dat", "full.dat"}) fs::remove(base_ + "/" + file, ignored);
        fs::remove_all(base_ + "/cache", ignored);
    }

    // The first difference between the two files after `rounds` rounds of changes, else "".
    std::string run(int rounds) {
        // Both files start alike: a drive away keeps the paths of each file's last rebuild.
        for (const auto& [file, full] : {std::pair("inc.dat", false), std::pair("full.dat", true)})
            if (auto failure = rebuild(file, full); !failure.empty())
                return failure;
        for (int round = 0; round < rounds; ++round) {
            const int changes = std::uniform_int_distribution(0, 6)(random_);
            for (int i = 0; i < changes; ++i) change();
            // Changes older than the clock's granularity make their directories' entries
            // reusable; newer ones must be read again next time.
            if (random_() % 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (random_() % 8 == 0) {
                // A directory made while the walk runs: this rebuild may or may not see it, the
                // next one must, with nothing changed in between (an absent drive keeps its
                // paths from each file's last rebuild, so both files are rebuilt now).
                if (auto failure = rebuildWhileMaking(); !failure.empty())
                    return failure;
            }
            if (auto failure = rebuild("inc.dat", false); !failure.empty())
                return failure;
            if (auto failure = rebuild("full.dat", true); !failure.empty())
                return failure;
            const QByteArray incremental = contents(base_ + "/inc.dat");
            const QByteArray full = contents(base_ + "/full.dat");
            if (incremental != full)
                return "round " + std::to_string(round) + ": after " + last_ + ", " +
                       firstDifference(incremental, full);
        }
        return "";
    }

private:
    std::string rebuild(const char* file, bool full) {
        FileRebuildRequest request{QStringLiteral("All"),
                                   {QStringLiteral("t"), QStringLiteral("u")},
                                   QString::fromStdString(base_ + "/" + file),
                                   unsigned(1 + random_() % 4),
                                   QString(),
                                   full};
        const FileRebuildOutcome outcome = rebuildDataFile(request, drives_);
        return outcome.failure ? "the rebuild failed: " + outcome.failure->toStdString() : "";
    }

    std::string rebuildWhileMaking() {
        std::atomic<bool> done{false};
        const std::string parent = someDirectory();
        std::thread maker([&] {
            for (int i = 0; !done.load() && i < 200; ++i) {
                std::error_code error;
                fs::create_directory(parent + "/during" + std::to_string(made_++), error);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        std::string failure = rebuild("inc.dat", false);
        done = true;
        maker.join();
        last_ = "directories made during a rebuild";
        return failure;
    }

    // Every directory of both trees, not below a locked one.
    std::vector<std::string> directories() const {
        std::vector<std::string> out;
        for (const char* drive : {"t", "u"}) {
            std::vector<std::string> todo{base_ + "/" + drive};
            while (!todo.empty()) {
                const std::string dir = todo.back();
                todo.pop_back();
                out.push_back(dir);
                if (locked_.count(dir))
                    continue;
                std::error_code error;
                for (const auto& entry : fs::directory_iterator(dir, error))
                    if (entry.is_directory() && !entry.is_symlink())
                        todo.push_back(entry.path().string());
            }
        }
        return out;
    }

    std::string someDirectory() {
        const std::vector<std::string> all = directories();
        return all[random_() % all.size()];
    }
    // Below a drive's root, so that it can be removed or replaced.
    std::string someSubdirectory() {
        std::vector<std::string> all = directories();
        std::erase_if(all, [&](const std::string& d) {
            return d == base_ + "/t" || d == base_ + "/u" || locked_.count(d);
        });
        return all.empty() ? "" : all[random_() % all.size()];
    }

    std::string freshName() {
        static const char* const kNames[] = {"plain",
                                             "with space",
                                             "a,b",
                                             "\xc3\x9c"
                                             "ber",
                                             "\xff\xfe",
                                             "q\"uote",
                                             "back\\slash",
                                             ".hidden",
                                             "UPPER",
                                             "zebra"};
        return std::string(kNames[random_() % std::size(kNames)]) + std::to_string(made_++);
    }

    void makeDirectory() {
        std::error_code error;  // in a directory of mode 000, say
        fs::create_directory(someDirectory() + "/" + freshName(), error);
        last_ = "a directory made";
    }

    void change() {
        const std::string dir = someSubdirectory();
        if (dir.empty()) {
            makeDirectory();
            return;
        }
        std::error_code error;
        switch (random_() % 9) {
            case 0:
            case 1:
                makeDirectory();
                return;
            case 2:
                fs::remove_all(dir, error);
                last_ = "a directory removed";
                return;
            case 3:
                fs::rename(dir, fs::path(dir).parent_path() / freshName(), error);
                last_ = "a directory renamed";
                return;
            case 4: {
                const std::string to = someDirectory();
                if (to.rfind(dir, 0) != 0)  // not into itself
                    fs::rename(dir, to + "/" + freshName(), error);
                last_ = "a directory moved";
                return;
            }
            case 5:
                fs::remove_all(dir, error);
                if (random_() % 2)
                    fs::create_directory_symlink(base_ + "/t", dir, error);
                else
                    QFile(QString::fromStdString(dir)).open(QIODevice::WriteOnly);
                replaced_.insert(dir);
                last_ = "a directory replaced by a link or a file";
                return;
            case 6:
                if (!replaced_.empty()) {
                    const std::string back = *replaced_.begin();
                    replaced_.erase(replaced_.begin());
                    fs::remove(back, error);
                    fs::create_directory(back, error);
                    last_ = "a link or file replaced by a directory";
                }
                return;
            case 7:
                if (!modes_)
                    return;
                if (!locked_.empty() && random_() % 2) {
                    const std::string back = *locked_.begin();
                    chmod(back.c_str(), 0755);
                    locked_.erase(locked_.begin());
                    last_ = "a mode 000 undone";
                } else {
                    chmod(dir.c_str(), 0);
                    locked_.insert(dir);
                    last_ = "a directory's mode set to 000";
                }
                return;
            case 8:
                if (drives_.roots.count('u')) {
                    drives_.roots.erase('u');
                    last_ = "drive u away";
                } else {
                    drives_.roots['u'] = QByteArray::fromStdString(base_ + "/u");
                    last_ = "drive u back";
                }
                return;
        }
    }

    std::string base_;
    std::mt19937 random_;
    bool modes_;
    test::FakeDrives drives_;
    std::set<std::string> locked_;
    std::set<std::string> replaced_;
    int made_ = 0;
    std::string last_ = "nothing";
};

// A tree of four directories (the root included), rebuilt into a data file beside it.
class ReadCounts : public ::testing::Test {
protected:
    ReadCounts() : tree(true) {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QString::fromStdString(tree.at("cache"))));
        tree.dir("t/a/b");
        tree.dir("t/c");
        drives.roots = {{'t', QByteArray::fromStdString(tree.at("t"))}};
    }
    std::uint64_t read(bool full = false, const QString& skip = QString()) {
        const FileRebuildOutcome outcome =
            rebuildDataFile({QStringLiteral("All"),
                             {QStringLiteral("t")},
                             QString::fromStdString(tree.at("dir.dat")),
                             2,
                             skip,
                             full},
                            drives);
        EXPECT_FALSE(outcome.failure);
        return outcome.dirsRead;
    }
    ~ReadCounts() override { qunsetenv("XDG_CACHE_HOME"); }
    static void pastTheClockGranularity() {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

    test::TreeFixture tree;
    test::FakeDrives drives;
};

// A directory is read again only when it changed, or when it changed so shortly before the walk
// that a change right after the listing could have left its time as it was.
TEST_F(ReadCounts, OnlyChangedDirectoriesAreReadAndThoseChangedJustBeforeTheWalkAgainNextTime) {
    EXPECT_EQ(read(), 4u);
    pastTheClockGranularity();
    read();  // reads what the first rebuild found too new to trust
    EXPECT_EQ(read(), 0u);
    EXPECT_EQ(read(true), 4u);
    // A busy machine may take longer than the granularity between the change and the walk.
    for (int attempt = 0; attempt < 5; ++attempt) {
        pastTheClockGranularity();
        read();
        EXPECT_EQ(read(), 0u);
        const auto changed = std::chrono::steady_clock::now();
        tree.dir("t/a/new" + std::to_string(attempt));
        EXPECT_EQ(read(), 2u);  // a, and the new one
        if (std::chrono::steady_clock::now() - changed > std::chrono::milliseconds(15))
            continue;
        EXPECT_EQ(read(), 2u);
        return;
    }
    GTEST_SKIP() << "the machine was too slow to rebuild right after a change";
}

// A cache is trusted only whole and beside the very file it was written with; else the walk
// reads everything, and the file is still right.
TEST_F(ReadCounts, ACacheDamagedOrMadeWithAnotherDataFileIsNotTrusted) {
    read();
    pastTheClockGranularity();
    read();
    ASSERT_EQ(read(), 0u);
    const std::string fresh = contents(tree.at("dir.dat")).toStdString();
    const std::string cache =
        QFile::encodeName(walkCacheName(QString::fromStdString(tree.at("dir.dat")))).toStdString();
    for (const long at : {40L, -20L}) {  // a record, the trailer
        std::FILE* file = std::fopen(cache.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        std::fseek(file, at, at < 0 ? SEEK_END : SEEK_SET);
        const int byte = std::fgetc(file);
        std::fseek(file, at, at < 0 ? SEEK_END : SEEK_SET);
        std::fputc(byte ^ 0x20, file);
        std::fclose(file);
        EXPECT_EQ(read(), 4u) << "damaged at " << at;
        EXPECT_EQ(contents(tree.at("dir.dat")).toStdString(), fresh);
    }
    // Another data file of the same size and time, but other bytes.
    ASSERT_EQ(read(), 0u);
    struct stat before {};
    ASSERT_EQ(stat(tree.at("dir.dat").c_str(), &before), 0);
    std::string other = fresh;
    other[1] = other[1] == 't' ? 'T' : 't';
    std::FILE* file = std::fopen(tree.at("dir.dat").c_str(), "wb");
    std::fwrite(other.data(), 1, other.size(), file);
    std::fclose(file);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.at("dir.dat").c_str(), times, 0), 0);
    EXPECT_EQ(read(), 4u);
    EXPECT_EQ(contents(tree.at("dir.dat")).toStdString(), fresh);

    // Its listings leave out what the skip list of its walk passed over.
    ASSERT_EQ(read(), 0u);
    EXPECT_EQ(read(false, QStringLiteral("b")), 3u);
    EXPECT_EQ(contents(tree.at("dir.dat")).count("\r\n"), 2);
    EXPECT_EQ(read(), 4u);
    EXPECT_EQ(contents(tree.at("dir.dat")).toStdString(), fresh);
}

// A directory renamed in its parent keeps its inode, and what the cache had below it is proven
// rather than read again; one that took the old name is read as new.
TEST_F(ReadCounts, ADirectoryRenamedInItsParentKeepsWhatWasBelowIt) {
    for (int i = 0; i < 5; ++i) tree.dir("t/c/d" + std::to_string(i) + "/e");
    read();
    pastTheClockGranularity();
    read();
    ASSERT_EQ(read(), 0u);
    std::filesystem::rename(tree.at("t/c"), tree.at("t/renamed"));
    EXPECT_LE(read(), 2u);  // t, and the renamed one where renaming changes its time
    EXPECT_TRUE(contents(tree.at("dir.dat")).contains("\\renamed\\d3\\e\"\r\n"));
    const QByteArray incremental = contents(tree.at("dir.dat"));
    read(true);
    EXPECT_EQ(incremental, contents(tree.at("dir.dat")));

    pastTheClockGranularity();
    read();
    std::filesystem::rename(tree.at("t/renamed/d0"), tree.at("t/a/d0"));
    tree.dir("t/renamed/d0");
    EXPECT_EQ(read(), 5u);  // renamed, a, the d0 in each, and the e moved with one
    const QByteArray moved = contents(tree.at("dir.dat"));
    EXPECT_TRUE(moved.contains("\\a\\d0\\e\"\r\n"));
    EXPECT_FALSE(moved.contains("\\renamed\\d0\\e\"\r\n"));
    read(true);
    EXPECT_EQ(moved, contents(tree.at("dir.dat")));
}

// A directory with many below it is opened to tell them by short paths from it: a change below
// it, and one in it, are found as from the root, also where it cannot be opened so.
TEST_F(ReadCounts, ChangesBelowADirectoryOpenedToTellItsSubtreeAreFound) {
    for (int i = 0; i < 20; ++i) tree.dir("t/wide/w" + std::to_string(i) + "/x");
    for (const bool openat2 : {true, false}) {
        const auto rebuilt = [&] {
            std::uint64_t count = 0;
            if (openat2)
                count = read();
            else
                test::withoutOpenat2([&] { count = read(); });
            return count;
        };
        read();
        pastTheClockGranularity();
        read();
        EXPECT_EQ(rebuilt(), 0u);
        const std::string mark = openat2 ? "1" : "2";
        tree.dir("t/wide/w7/x/below" + mark);
        EXPECT_EQ(rebuilt(), 2u);  // x, and the one made
        pastTheClockGranularity();
        rebuilt();
        tree.dir("t/wide/in" + mark);
        EXPECT_EQ(rebuilt(), 2u);  // wide, and the one made
        const QByteArray incremental = contents(tree.at("dir.dat"));
        EXPECT_TRUE(incremental.contains(QByteArray::fromStdString("\\x\\below" + mark + "\"")));
        EXPECT_TRUE(incremental.contains(QByteArray::fromStdString("\\wide\\in" + mark + "\"")));
        read(true);
        EXPECT_EQ(incremental, contents(tree.at("dir.dat")));
    }
}

// Past the longest path told from the root in one step, the walk goes on from a directory it
// opens there: a chain that deep is proven without a read, and a change at its end is found,
// also where directories are opened name by name.
TEST_F(ReadCounts, AChainFarBeyondTheLongestPathIsProvenAndItsEndChanged) {
    constexpr int kLevels = 2500;  // a path of 5,000 bytes and more
    tree.chain("t/deep", kLevels);
    read();
    pastTheClockGranularity();
    read();
    EXPECT_EQ(read(), 0u);
    for (const bool openat2 : {true, false}) {
        int fd = open(tree.at("t/deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < kLevels && fd >= 0; ++level) {
            const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = next;
        }
        ASSERT_GE(fd, 0);
        const std::string bottom = openat2 ? "bottom" : "bottom-by-name";
        ASSERT_EQ(mkdirat(fd, bottom.c_str(), 0755), 0);
        close(fd);
        if (openat2)
            EXPECT_EQ(read(), 2u);  // the deepest d, and the new one
        else
            test::withoutOpenat2([&] { EXPECT_EQ(read(), 2u); });
        const QByteArray incremental = contents(tree.at("dir.dat"));
        EXPECT_TRUE(incremental.contains(QByteArray::fromStdString("\\d\\" + bottom + "\"\r\n")));
        read(true);
        EXPECT_EQ(incremental, contents(tree.at("dir.dat")));
    }
}

// A cache's body as its writer lays it out, around its records (each: inode and change time in
// four words, first child, count, name offset and the name's length beside the listed flag) and
// names: one root, "/t" at the names' start, with an empty drive path after it.
std::string bodyOf(const std::uint32_t* records, std::size_t count, const std::string& names) {
    const std::uint64_t head[4] = {count, 1, names.size(), 0};
    // Device 7, record 0, the native at 0 and 2 long, the drive path 0 long, not in a file.
    const std::uint32_t root[8] = {7, 0, 0, 0, 2, 0, 0, 0};
    std::string body(reinterpret_cast<const char*>(head), sizeof head);
    body.append(reinterpret_cast<const char*>(records), count * 8 * sizeof(std::uint32_t));
    body.append(reinterpret_cast<const char*>(root), sizeof root);
    return body + names;
}

// A root holding a and b, and a holding c; `edit` changes the records (root, a, b, c) or the
// names before they are joined.
std::string cacheBody(void (*edit)(std::uint32_t (&records)[4][8], std::string& names)) {
    std::string names("/t\0\0a\0b\0c\0", 10);  // the root's native path, then each name
    std::uint32_t records[4][8] = {{1, 0, 1, 0, 1, 2, 3, 0x10000},
                                   {2, 0, 2, 0, 3, 1, 4, 0x10001},
                                   {3, 0, 3, 0, 0, 0, 6, 0x10001},
                                   {4, 0, 4, 0, 0, 0, 8, 0x10001}};
    edit(records, names);
    return bodyOf(records[0], 4, names);
}

// The walk changes the cache's directories in place, so it takes only a forest in which it
// meets each directory once, each name ended within the names.
TEST(WalkCache, IsReadOnlyAsATreeOfWholeNames) {
    const std::optional<WalkCache> sound =
        WalkCache::parse(cacheBody([](auto&, std::string&) {}), {});
    ASSERT_TRUE(sound);
    ASSERT_EQ(sound->roots().size(), 1u);
    EXPECT_EQ(sound->roots()[0].native, "/t");
    const std::vector<void (*)(std::uint32_t(&)[4][8], std::string&)> faults = {
        [](auto& records, std::string&) { records[2][4] = 3, records[2][5] = 1; },  // b holds c too
        [](auto& records, std::string&) { records[1][4] = 2; },   // a holds b, its sibling
        [](auto&, std::string& names) { names.back() = 'd'; },    // c runs past the names
        [](auto& records, std::string&) { records[3][6] = 10; },  // c's name beyond them
    };
    for (std::size_t i = 0; i < faults.size(); ++i)
        EXPECT_FALSE(WalkCache::parse(cacheBody(faults[i]), {})) << "fault " << i;
}

using Record = std::array<std::uint32_t, 8>;

// A body of several checksum blocks, laid out as cacheBody's: a root "/t" holding `count`
// directories d0, d1...; `edit` changes the records (the root's first) or the names.
std::string wideCacheBody(std::uint32_t count, void (*edit)(std::vector<Record>&, std::string&)) {
    std::string names("/t\0\0", 4);
    std::vector<Record> records = {{1, 0, 1, 0, 1, count, 3, 0x10000}};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = "d" + std::to_string(i);
        records.push_back({i + 2, 0, 1, 0, 0, 0, std::uint32_t(names.size()),
                           0x10000 | std::uint32_t(name.size())});
        names += name + '\0';
    }
    edit(records, names);
    return bodyOf(records[0].data(), records.size(), names);
}

constexpr std::uint32_t kWide = 100000;  // about four blocks

// Read in parts, each part's records and names meet the same checks, up to the last.
TEST(WalkCache, ALargeOneIsReadWholeInPartsWithEveryCheck) {
    const std::optional<WalkCache> sound =
        WalkCache::parse(wideCacheBody(kWide, [](auto&, auto&) {}), {});
    ASSERT_TRUE(sound);
    ASSERT_EQ(sound->roots().size(), 1u);
    const DirTree::Node& top = *sound->roots()[0].node;
    ASSERT_EQ(top.childCount, kWide);
    EXPECT_EQ(top.children[kWide - 1].nameView(), "d" + std::to_string(kWide - 1));
    EXPECT_EQ(top.children[kWide - 1].stamp.inode, kWide + 1);
    const std::vector<void (*)(std::vector<Record>&, std::string&)> faults = {
        [](auto& records, std::string&) { records.back()[7] |= 0x20000; },  // listed is 3
        [](auto&, std::string& names) { names[names.size() - 2] = '/'; },   // the last name
        [](auto& records, std::string&) { records[0][5] = kWide - 1; },     // the last unheld
        [](auto& records, std::string&) { records[1][4] = kWide, records[1][5] = 1; },  // twice
    };
    for (std::size_t i = 0; i < faults.size(); ++i)
        EXPECT_FALSE(WalkCache::parse(wideCacheBody(kWide, faults[i]), {})) << "fault " << i;
}

// Read from a file in parts, each of its blocks counts for the checksum.
TEST(WalkCache, AFileIsTrustedOnlyWithTheChecksumOfAllItsBlocks) {
    QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path()));
    const QString dataFile = dir.filePath(QStringLiteral("dir.dat"));
    const DataFileStamp stamp{1, 2, 3};
    const std::string body = wideCacheBody(kWide, [](auto&, auto&) {});
    const CacheKind kind = {'Z', 'L', 'K', 'W', 'A', 'L', 'K', '2'};
    ASSERT_FALSE(writeCacheFile(walkCacheName(dataFile), kind, stamp, {body}));
    EXPECT_TRUE(readWalkCache(dataFile, stamp, {}));
    for (const std::size_t at : {std::size_t(40), body.size() / 2, body.size() - 3}) {
        std::string damaged = body;
        damaged[at] ^= 1;  // a stamp, or a name that stays walkable
        const std::optional<WalkCache> unproven = WalkCache::parse(damaged, {});
        ASSERT_TRUE(unproven) << "at " << at;
        ASSERT_FALSE(writeCacheFile(walkCacheName(dataFile), kind, stamp, {body}));
        QFile file(walkCacheName(dataFile));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(qint64(sizeof(CacheFileHeader) + at));
        file.write(&damaged[at], 1);
        file.close();
        EXPECT_FALSE(readWalkCache(dataFile, stamp, {})) << "at " << at;
    }
    qunsetenv("XDG_CACHE_HOME");
}

std::string runIn(const std::string& base, unsigned seed, bool modes, int rounds) {
    fs::create_directories(base);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QString::fromStdString(base + "/cache")));
    std::string failure = ChangingTrees(base, seed, modes).run(rounds);
    qunsetenv("XDG_CACHE_HOME");
    return failure;
}

TEST(IncrementalRebuild, WritesTheSameBytesAsAFullWalkAcrossRandomChanges) {
    const fs::path base =
        fs::temp_directory_path() / ("zelkor-incremental-" + std::to_string(getpid()));
    for (unsigned seed : {1u, 2u, 3u}) {
        EXPECT_EQ(runIn((base / std::to_string(seed)).string(), seed, geteuid() != 0, 40), "")
            << "seed " << seed;
    }
    fs::remove_all(base);
}

// Root reads a directory of mode 000; a user without root does not, which is the case to prove.
TEST(IncrementalRebuild, WritesTheSameBytesAsAFullWalkWhenModesChangeForAUserWithoutRoot) {
    if (geteuid() != 0)
        GTEST_SKIP() << "not root: the test above changed modes already";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody to run as";
    char pattern[] = "/tmp/zelkor-modes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string base = pattern;
    ASSERT_EQ(chown(base.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    int pipe_[2];
    ASSERT_EQ(pipe(pipe_), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_[0]);
        std::string failure;
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
            failure = "skip";
        } else {
            try {
                failure = runIn(base + "/trees", 4, true, 40);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
        if (write(pipe_[1], failure.data(), failure.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(pipe_[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
    close(pipe_[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ignored;
    fs::remove_all(base, ignored);
    if (failure == "skip")
        GTEST_SKIP() << "cannot become user nobody here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace zelkor
