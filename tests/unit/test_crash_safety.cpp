#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "FileContents.h"
#include "SettingsFixture.h"
#include "TreeFixture.h"

using namespace zelkor;

using test::contents;
using test::put;

namespace {

// The names in the folder but the file itself, its ranks, and what the test put there.
QStringList leftOver(const QString& folder, const QStringList& expected) {
    QStringList out =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : expected) out.removeAll(name);
    return out;
}

// Runs `child` in a process of its own and kills it once `delay` has passed; true when it ended
// on its own before that.
template <typename Child>
bool endsBefore(std::chrono::microseconds delay, Child child) {
    const auto deadline = std::chrono::steady_clock::now() + delay;
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(0);
    }
    if (pid < 0)
        return true;
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            break;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, std::chrono::microseconds(100)));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return WIFEXITED(status);
}

std::chrono::microseconds timed(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

constexpr int kKills = 60;

// zelkor-find --update killed at random moments of its walk and its write: the data file is
// always the old one or the new one, whole, and a killed write's new version is removed by the
// next write, so none piles up.
TEST(CrashSafety, ARebuildKilledAtAnyMomentLeavesTheOldOrTheNewDataFile) {
    const std::string program = ZELKOR_BINARY_DIR "/src/zelkor-find";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    test::TreeFixture tree(true);
    tree.chain("t/deep", 1000);
    tree.wide("t/wide", 10000);
    QTemporaryDir home;
    const QString config = home.filePath("config");
    ASSERT_TRUE(QDir().mkpath(config + "/zelkor"));
    put(config + "/zelkor/drives.ini",
        QByteArray("[Drives]\nt=") + QByteArray::fromStdString(tree.at("t")) + "\n");
    const QString data = home.filePath("data/dir.dat");
    ASSERT_TRUE(QDir().mkpath(home.filePath("data")));
    const QByteArray dataPath = QFile::encodeName(data);
    const QByteArray configPath = QFile::encodeName(config);
    const QByteArray cachePath = QFile::encodeName(home.filePath("cache"));
    // A killed rebuild may leave the temporary file of the data file or of its ranks cache. The
    // lock beside the data file stays by design: the system lets it go with its holder.
    QStringList cache;  // what a whole rebuild leaves there
    auto leftOvers = [&] {
        return leftOver(home.filePath("data"), {"dir.dat", "dir.dat.lock"}) +
               leftOver(home.filePath("cache/zelkor"), cache);
    };

    auto rebuild = [&] {
        setenv("XDG_CONFIG_HOME", configPath.constData(), 1);
        setenv("XDG_CACHE_HOME", cachePath.constData(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(program.c_str(), program.c_str(), "--update", "All", "--drives", "t", "--data",
              dataPath.constData(), static_cast<char*>(nullptr));
        _exit(127);
    };
    const QByteArray old = "\"t:\\old\"\r\n";
    put(data, old);
    const auto whole = timed([&] { ASSERT_TRUE(endsBefore(std::chrono::seconds(60), rebuild)); });
    const QByteArray fresh = contents(data);
    ASSERT_EQ(fresh.count('\n'), 1 + 1000 + 1 + 10000);
    cache = QDir(home.filePath("cache/zelkor")).entryList(QDir::Files);
    ASSERT_EQ(leftOvers(), QStringList());

    std::mt19937 random(20261222);
    std::uniform_int_distribution<long> moment(0, whole.count() * 6 / 5);
    int killed = 0, oldSeen = 0, newSeen = 0;
    for (int attempt = 0; attempt < kKills; ++attempt) {
        put(data, old);
        if (!endsBefore(std::chrono::microseconds(moment(random)), rebuild))
            ++killed;
        const QByteArray now = contents(data);
        ASSERT_TRUE(now == old || now == fresh)
            << "attempt " << attempt << ": " << now.size() << " bytes";
        (now == old ? oldSeen : newSeen)++;
        EXPECT_LE(leftOvers().size(), 1) << "attempt " << attempt;
    }
    ASSERT_TRUE(endsBefore(std::chrono::seconds(60), rebuild));
    EXPECT_EQ(contents(data), fresh);
    EXPECT_EQ(leftOvers(), QStringList());
    RecordProperty("kills", killed);
    RecordProperty("old_seen", oldSeen);
    RecordProperty("new_seen", newSeen);
    EXPECT_GT(killed, 0);
}

// A settings save killed at random moments: the settings file is the old one or the new one,
// whole, and nothing else is left in the folder once a later save has run.
TEST(CrashSafety, ASettingsSaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    test::SettingsFixture f;
    const QByteArray old = "[Config]\ndatafile=/old/dir.dat\nDrives=c\n";
    f.put(old);
    f.form.DataFile.setText(QString(120, QLatin1Char('n')));
    f.form.CustomFileManagerPath.setText(QStringLiteral("thunar \"%1\""));
    auto save = [&] { WriteIni(f.settings()); };
    const auto whole = timed([&] { ASSERT_TRUE(endsBefore(std::chrono::seconds(10), save)); });
    const QByteArray fresh = f.contents();
    ASSERT_NE(fresh, old);
    const QStringList own = {"Zelkor!.ini"};

    std::mt19937 random(1222);
    std::uniform_int_distribution<long> moment(0, whole.count() * 6 / 5);
    int killed = 0;
    for (int attempt = 0; attempt < kKills; ++attempt) {
        f.put(old);
        if (!endsBefore(std::chrono::microseconds(moment(random)), save))
            ++killed;
        const QByteArray now = f.contents();
        ASSERT_TRUE(now == old || now == fresh)
            << "attempt " << attempt << ": " << now.size() << " bytes";
        EXPECT_LE(leftOver(f.dir.path(), own).size(), 1) << "attempt " << attempt;
    }
    ASSERT_TRUE(endsBefore(std::chrono::seconds(10), save));
    EXPECT_EQ(f.contents(), fresh);
    EXPECT_EQ(leftOver(f.dir.path(), own), QStringList());
    RecordProperty("kills", killed);
    EXPECT_GT(killed, 0);
}

}  // namespace
