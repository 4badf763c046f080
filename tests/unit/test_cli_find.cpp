#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "database/RankCache.h"

namespace {

const QByteArray kDataFile =
    "\"c:\\windows\"\r\n"
    "\"c:\\windows\\system\"\r\n"
    "\"c:\\Twin\"\r\n"
    "\"d:\\win\"\r\n"  // drive d is mapped to a folder that is absent
    "\"c:\\a,b\"\r\n"
    "\"c:\\-h\"\r\n"
    "\"c:\\übersicht\\x\"\r\n"
    "\"c:\\Data\\ÜBERSICHT\"";  // no line end after the last line

// Runs the built zelkor-find with a program folder of its own.
class CliFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(folder()));
        write(folder() + "/drives.ini",
              "[Drives]\nc=/\nd=" + QFile::encodeName(dir.path()) + "/no-such-folder\n");
        write(data(), kDataFile);
    }
    QString folder() const { return dir.path() + "/config/zelkor"; }
    QString data() const { return dir.path() + "/list.dat"; }
    QString cacheHome() const { return dir.path() + "/cache"; }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    struct Run {
        int exitCode;
        QByteArray out, err;
    };
    Run run(const QStringList& arguments, const QString& standardOutput = {}) {
        QProcess process;
        if (!standardOutput.isEmpty())
            process.setStandardOutputFile(standardOutput);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_CACHE_HOME", cacheHome());
        process.setProcessEnvironment(env);
        process.start(ZELKOR_BINARY_DIR "/src/zelkor-find", arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    QTemporaryDir dir;
};

TEST_F(CliFindTest, PrintsTheResultsListAndTellsFoundFromNotFound) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray out, err;
    } cases[] = {
        {{"win"}, 0, "c:\\Twin\nc:\\windows\nc:\\windows\\system\n", ""},
        {{"--strict", "win"}, 0, "c:\\Twin\nc:\\windows\n", ""},
        {{"--absolute", "WINDOWS"}, 0, "c:\\windows\n", ""},
        {{"--absolute", "win"}, 1, "", "Not found\n"},
        {{"--native", "win"}, 0, "/Twin\n/windows\n/windows/system\n", ""},
        {{"s\\sys"}, 0, "c:\\windows\\system\n", ""},
        {{"a,b | twin"}, 0, "c:\\a,b\nc:\\Twin\n", ""},
        {{"übersicht"}, 0, "c:\\Data\\ÜBERSICHT\nc:\\übersicht\\x\n", ""},
        {{"nothing|win"}, 0, "c:\\Twin\nc:\\windows\nc:\\windows\\system\n", ""},
        {{"nothing"}, 1, "", "Not found\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        Run r = run(QStringList{"--data", data()} + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// Read as missing, and never replaced: opening a FIFO for reading would wait for a writer.
TEST_F(CliFindTest, AFifoForTheSettingsOrTheDriveMapReadsAsMissing) {
    for (const char* name : {"/Zelkor!.ini", "/drives.ini"}) {
        const QByteArray fifo = QFile::encodeName(folder() + name);
        QFile::remove(folder() + name);
        ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    }
    Run r = run({"--data", data(), "--strict", "win"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "c:\\Twin\nc:\\windows\n");
    struct stat info {};
    EXPECT_TRUE(lstat(QFile::encodeName(folder() + "/drives.ini").constData(), &info) == 0 &&
                S_ISFIFO(info.st_mode));
}

// As some editors write it: the mark is no part of the first path, in every mode.
TEST_F(CliFindTest, AByteOrderMarkBeforeTheFirstPathIsSkipped) {
    write(data(), "\xEF\xBB\xBF" + kDataFile);
    for (const QStringList& mode : {QStringList{}, {"--strict"}, {"--absolute"}}) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        EXPECT_EQ(run(QStringList{"--data", data()} + mode + QStringList{"windows"}).out,
                  mode.isEmpty() ? "c:\\windows\nc:\\windows\\system\n" : "c:\\windows\n");
    }
}

TEST_F(CliFindTest, UsageErrorsAndAMissingDataFileExitWithTwo) {
    struct Case {
        QStringList arguments;
        QByteArray err;
    } cases[] = {
        {{"--data", "LIST", ""}, "zelkor-find: the search string is empty\n"},
        {{"--data", "LIST"}, "zelkor-find: no search string\n"},
        {{"--data", "LIST", "--bogus", "win"}, "zelkor-find: unknown option --bogus\n"},
        {{"--data", "LIST/missing.dat", "win"}, "zelkor-find: no data file"},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        arguments.replaceInStrings("LIST", data());
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Run r = run(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.startsWith(c.err)) << r.err.constData();
    }
    Run help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: zelkor-find")) << help.out.constData();
}

// Every argument that begins with "-" is an option, so that a mistyped one is never searched
// for; "--" lets a term begin with "-".
TEST_F(CliFindTest, DashesAreOptionsUntilDoubleDash) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray out, err;
    } cases[] = {
        {{"-h"}, 0, "Usage: zelkor-find", ""},
        {{"--version"}, 0, "zelkor-find " ZELKOR_VERSION "\n", ""},
        {{"--data", "LIST", "-x"}, 2, "", "zelkor-find: unknown option -x\n"},
        {{"--data", "LIST", "--", "-h"}, 0, "c:\\-h\n", ""},
        {{"--data", "LIST", "--", "--strict"}, 1, "", "Not found\n"},
        {{"--data", "LIST", "-"}, 0, "c:\\-h\n", ""},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        arguments.replaceInStrings("LIST", data());
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Run r = run(arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.out.startsWith(c.out)) << r.out.constData();
        EXPECT_TRUE(r.err.startsWith(c.err)) << r.err.constData();
    }
}

TEST_F(CliFindTest, AWriteErrorIsReportedWithItsCause) {
    for (const QStringList& arguments : {QStringList{"--data", data(), "win"}, {"--help"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Run r = run(arguments, "/dev/full");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "zelkor-find: write error: No space left on device\n");
    }
}

// A shell hands over bytes, and a Latin-1 name is found by the same bytes.
TEST_F(CliFindTest, ATermThatIsNoUtf8MatchesTheSameBytes) {
    write(data(), "\"c:\\Caf\xe9\"\r\n\"c:\\caf\xc3\xa9\"\r\n\"c:\\cafe\"\r\n");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
    process.setProcessEnvironment(env);
    process.start("/bin/sh", {"-c", "exec \"$0\" --data \"$1\" \"$(printf 'CAF\\351')\"",
                              ZELKOR_BINARY_DIR "/src/zelkor-find", data()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.readAllStandardError(), "");
    EXPECT_EQ(process.readAllStandardOutput(), "c:\\Caf\xe9\n");
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(CliFindTest, FindsTheDataFileThroughTheSettingsFile) {
    write(folder() + "/dir.dat", "\"c:\\default\"\r\n");
    EXPECT_EQ(run({"default"}).out, "c:\\default\n");

    write(folder() + "/Zelkor!.ini", "[Config]\ndatafile=" + QFile::encodeName(data()) + "\n");
    EXPECT_EQ(run({"twin"}).out, "c:\\Twin\n");

    // An empty DataFile names no file: taking the default one instead would search, or with
    // --update write, a file the user did not name.
    write(folder() + "/Zelkor!.ini", "[Config]\nDataFile=\n");
    Run empty = run({"default"});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_TRUE(empty.err.contains("DataFile= in")) << empty.err.constData();
}

// Results found without indexing the file, and results so many that they are sorted by the
// ranks kept beside the data file: the order is the same whether the cache is missing, fresh,
// stale or damaged.
TEST_F(CliFindTest, ManyResultsKeepTheirOrderWhateverTheRankCache) {
    auto listOf = [](int count, int seed, const QByteArray& below = {}) {
        QList<QByteArray> names;
        for (int i = 0; i < count; ++i) {
            QByteArray name = "c:\\D" + QByteArray::number((qint64(i) * 7919 + seed) % count);
            if (i % 3 == 0)
                name = name.toLower();
            names << name + below;
        }
        return names;
    };
    auto fileOf = [](const QList<QByteArray>& names) {
        QByteArray bytes;
        for (const QByteArray& n : names) bytes += "\"" + n + "\"\r\n";
        return bytes;
    };
    auto sorted = [](const QList<QByteArray>& names) {
        std::vector<std::pair<QByteArray, int>> keys;
        for (int i = 0; i < names.size(); ++i) keys.emplace_back(names[i].toLower(), i);
        std::sort(keys.begin(), keys.end());  // ties in list order, as the program keeps them
        QByteArray out;
        for (const auto& key : keys) out += names[key.second] + '\n';
        return out;
    };
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome()));
    const QString cache = zelkor::rankCacheName(data());
    qunsetenv("XDG_CACHE_HOME");
    auto check = [&](const QList<QByteArray>& names, bool cached) {
        Run r = run({"--data", data(), "d"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, sorted(names));
        EXPECT_EQ(QFile::exists(cache), cached);
    };

    // Few for the file's size, its paths being long: found in the file's lines, no ranks needed.
    const QList<QByteArray> few = listOf(20000, 1, "\\" + QByteArray(300, 'x'));
    write(data(), fileOf(few));
    check(few, false);

    const QList<QByteArray> first = listOf(300000, 1);
    write(data(), fileOf(first));
    check(first, true);  // worked out and kept
    check(first, true);  // read back

    // Other paths of the same size and modification time: the checksum tells them apart.
    const QDateTime modified = QFileInfo(data()).lastModified();
    const QList<QByteArray> second = listOf(300000, 2);
    write(data(), fileOf(second));
    {
        QFile file(data());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    check(second, true);

    // A damaged cache is worked out anew.
    {
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(64, '\xff'));
    }
    check(second, true);
}

}  // namespace
