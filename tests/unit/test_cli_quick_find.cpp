// zelkor-find serves a search without Qt and hands every other command line over to
// zelkor-find-full. For each command line and state of the folders in the table, both give the
// same output and exit status and leave the same files behind; and where zelkor-find serves
// the search itself, it does so alone, with no zelkor-find-full to hand over to.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstddef>
#include <cstring>
#include <functional>

#include "database/BlockIndex.h"

namespace {

// Mixes encodings on purpose: "Caf\xe9" is Latin-1 and no valid UTF-8, the next path is the same
// word in UTF-8. The literals are split after \x9c because the "b" or "B" that follows is a hex
// digit and would be read as part of the escape.
const QByteArray kList =
    "\"c:\\windows\"\r\n"
    "\"c:\\windows\\system\"\r\n"
    "\"c:\\Twin\"\r\n"
    "\"d:\\win\\in a folder\"\r\n"  // drive d is a folder that exists
    "\"e:\\win\"\r\n"               // drive e is a folder that is absent
    "\"z:\\win\"\r\n"               // drive z is not in the map
    "\"c:\\-old\"\r\n"
    "\"c:\\Caf\xe9\"\r\n"
    "\"c:\\caf\xc3\xa9\"\r\n"
    "\"c:\\\xc3\x9c"
    "bersicht\\x\"\r\n"
    "\"c:\\Data\\\xc3\x9c"
    "BERSICHT\"\r\n";

// Enough hits of "d" to be sorted by the ranks kept in the cache folder.
QByteArray manyPaths() {
    QByteArray bytes;
    // 7919 and 20000 share no factor, so the product modulo 20000 gives each number from 0 to
    // 19999 once, out of order: i = 1, 2, 3 give D7919, D15838 and d3757. The list is therefore
    // unsorted, with no duplicates, and its letter case varies.
    for (int i = 0; i < 20000; ++i)
        bytes += "\"c:\\" + QByteArray(i % 3 ? "D" : "d") + QByteArray::number(i * 7919 % 20000) +
                 "\"\r\n";
    return bytes;
}

// A list large enough for a block index, with a few names whose folding changes their bytes.
QByteArray largePaths() {
    QByteArray bytes;
    for (int i = 0; i < 250000; ++i) {
        bytes +=
            "\"c:\\big" + QByteArray::number(i % 1000) + "\\p" + QByteArray::number(i) + "\"\r\n";
        // True for i = 7, 50007, 100007, 150007 and 200007, so five pairs of lines are spread over
        // the list. The first path holds a sharp s and the Kelvin sign, whose three bytes fold to
        // the single byte "k"; the second is plain ASCII and ends in "\n" alone, unlike the other
        // lines.
        if (i % 50000 == 7)
            bytes +=
                "\"c:\\Stra\xc3\x9f"
                "e\\\xe2\x84\xaa"
                "elvin\"\r\n\"c:\\KELVIN\"\n";
    }
    return bytes;
}

struct Outcome {
    int status = -1;
    QByteArray out, err;
    // Keyed by the path below root(); an entry that is not a regular file, or cannot be opened,
    // holds a fixed text instead of its bytes.
    QMap<QString, QByteArray> files;  // what the folders hold afterwards
};

// Every run uses the same root() path, emptied and filled again by runOn(), so that paths printed
// or stored by two programs can be compared byte for byte.
class QuickFindTest : public ::testing::Test {
protected:
    QString root() const { return dir.path() + "/case"; }
    static void write(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the time is set, since bytes still in the buffer would be written later
        // and move the modification time again. The change time cannot be set this way and stays
        // the real one.
        file.close();
        // A fixed time, which the ranks cache records.
        const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    // A block index names the data file's device, inode and change time, which differ for
    // each copy of the folders, and its checksums of them: left out of the comparison.
    static QByteArray withoutFileState(QByteArray bytes, const QString& file) {
        using zelkor::BlockIndexHead;
        // The layout used here is the cache header, the BlockIndexHead, blocks + 1 entries of 8
        // bytes, then the head's checksum: with 3 blocks that checksum begins 32 bytes after the
        // head. A file too short for this is returned as it is, so a truncated index still shows
        // up as a difference.
        const qsizetype at = sizeof(zelkor::CacheFileHeader);
        if (!file.endsWith(".blocks") || bytes.size() < at + qsizetype(sizeof(BlockIndexHead)))
            return bytes;
        BlockIndexHead head{};
        // Copied out rather than cast, because the bytes at this offset need not be aligned for
        // the struct.
        std::memcpy(&head, bytes.constData() + at, sizeof head);
        const qsizetype headSum = at + sizeof head + (qsizetype(head.blocks) + 1) * 8;
        if (bytes.size() < headSum + 8)
            return bytes;
        bytes.replace(offsetof(zelkor::CacheFileHeader, bodyChecksum), 8, QByteArray(8, 0));
        // The fields ahead of buckets are overwritten by 24 zero bytes; they must take up exactly
        // that much, or the checksum offset worked out above would no longer fit.
        bytes.replace(at, offsetof(BlockIndexHead, buckets), QByteArray(24, 0));
        bytes.replace(headSum, 8, QByteArray(8, 0));
        return bytes;
    }

    Outcome run(const QString& program, const QList<QByteArray>& arguments) {
        // The arguments go through the shell as bytes: some are no UTF-8.
        QByteArray script = "exec \"$0\"";
        // Each byte becomes an octal escape, "win" turning into \167\151\156, so no quote, space
        // or backslash in an argument reaches the shell's parser. The double quotes around $(...)
        // keep an empty argument as an argument; a newline at the end of one would be lost, as
        // command substitution strips it.
        for (const QByteArray& argument : arguments) {
            QByteArray octal;
            const QByteArray bytes =
                QByteArray(argument).replace("ROOT", QFile::encodeName(root()));
            for (char c : bytes)
                octal += "\\" + QByteArray::number(static_cast<unsigned char>(c), 8);
            script += " \"$(printf '" + octal + "')\"";
        }
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The home and all four XDG folders lie below root(), so a run neither reads nor changes
        // the user's own files, and what it writes there is found by the scan below.
        env.insert("HOME", root() + "/home");
        for (const char* kind : {"CONFIG", "DATA", "CACHE", "STATE"})
            env.insert(QString("XDG_%1_HOME").arg(kind), root() + "/" + QString(kind).toLower());
        process.setProcessEnvironment(env);
        // Lets the row with the relative name "list.dat" find the file.
        process.setWorkingDirectory(root());
        process.start("/bin/sh", {"-c", QString::fromUtf8(script), program});
        EXPECT_TRUE(process.waitForFinished(30000));
        Outcome outcome{process.exitCode(),
                        process.readAllStandardOutput(),
                        process.readAllStandardError(),
                        {}};
        // QDir::System makes the scan list FIFOs, sockets and broken links too. They are recorded
        // by name without being opened, as opening a FIFO would wait for a writer. Folders get no
        // entry of their own.
        QDirIterator files(root(), QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QFile f(file);
            if (QFileInfo(file).isFile() && f.open(QIODevice::ReadOnly))
                outcome.files[file.mid(root().size())] = withoutFileState(f.readAll(), file);
            else
                outcome.files[file.mid(root().size())] = "(not a regular file)";
        }
        return outcome;
    }

    // Prepares the folders afresh, with the drive map of this machine's mounts brought up to
    // date by the full program, then runs `program` on them.
    Outcome runOn(const QString& program, const std::function<void()>& prepare,
                  const QList<QByteArray>& arguments) {
        // The order matters: the full program runs on the plain list first, and prepare() comes
        // after it, so that what a case removes or damages is still so when the program under test
        // starts. The folder for drive e is never made.
        QDir(root()).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(root() + "/d-folder"));
        for (const char* folder : {"/home", "/config/zelkor", "/data/zelkor", "/cache/zelkor"})
            EXPECT_TRUE(QDir().mkpath(root() + folder));
        write(root() + "/list.dat", kList);
        write(root() + "/config/zelkor/drives.ini",
              "[Drives]\r\nc=/\r\nd=" + QFile::encodeName(root()) +
                  "/d-folder\r\ne=" + QFile::encodeName(root()) + "/e-folder\r\n");
        run(full(), {"--data", "ROOT/list.dat", "x"});
        prepare();
        return run(program, arguments);
    }

    static QString full() { return ZELKOR_BINARY_DIR "/src/zelkor-find-full"; }
    static QString quick() { return ZELKOR_BINARY_DIR "/src/zelkor-find"; }
    // zelkor-find with nothing to hand over to.
    QString lone() {
        // Lies beside root(), not in it, so runOn() does not delete it and one copy serves all
        // cases. QFile::copy takes over the permissions, which keeps the copy executable.
        const QString lone = dir.path() + "/lone/zelkor-find";
        if (!QFile::exists(lone)) {
            EXPECT_TRUE(QDir().mkpath(dir.path() + "/lone"));
            EXPECT_TRUE(QFile::copy(quick(), lone));
        }
        return lone;
    }

    QTemporaryDir dir;
};

void expectSame(const Outcome& a, const Outcome& b) {
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    // The names are compared on their own so that a failure prints which file is extra or absent.
    // The contents go through EXPECT_TRUE, which does not print them: a large list runs to
    // megabytes.
    EXPECT_EQ(a.files.keys(), b.files.keys());
    EXPECT_TRUE(a.files == b.files);
}

TEST_F(QuickFindTest, EveryCommandLineAsTheFullProgramGivesIt) {
    const auto nothing = [] {};
    // Like data() below, returns a step that holds its own copy of the bytes: the steps run in the
    // loop, when the temporaries passed in the table are long gone.
    const auto settings = [this](const QByteArray& text) {
        return [this, text] { write(root() + "/config/zelkor/Zelkor!.ini", text); };
    };
    const auto defaultFile = [this] { write(root() + "/data/zelkor/dir.dat", kList); };
    const auto data = [this](const QByteArray& bytes) {
        return [this, bytes] { write(root() + "/list.dat", bytes); };
    };
    const auto noDriveMap = [this] { QFile::remove(root() + "/config/zelkor/drives.ini"); };
    const auto ranked = [this] {
        write(root() + "/list.dat", manyPaths());
        // This search leaves the ranks in the cache folder, which lets zelkor-find serve the same
        // search alone afterwards.
        run(full(), {"--data", "ROOT/list.dat", "d"});
    };
    // A large list whose change time lies clearly before the search, then its block index.
    const auto large = [this] {
        write(root() + "/list.dat", largePaths());
        QThread::msleep(30);
    };
    const auto indexed = [&] {
        large();
        // The full search writes the block index; the one made by runOn() saw only the short
        // kList.
        run(full(), {"--data", "ROOT/list.dat", "x"});
    };
    // The same size and modification time, another byte.
    const auto staleIndex = [&] {
        indexed();
        // Swaps one letter in each of the 250 lines of that folder, so the size stays, and write()
        // sets the same modification time again. Of the file state named in the index, the change
        // time is what has moved on. A search for "big7\p" has no hit in the new list.
        write(root() + "/list.dat", largePaths().replace("big7\\", "bag7\\"));
        QThread::msleep(30);
    };
    const auto damagedIndex = [&] {
        indexed();
        // Without an index, value(0) gives an empty name and the open below fails, so the case
        // cannot pass with nothing damaged.
        const QString cache =
            QDir(root() + "/cache/zelkor").entryInfoList({"*.blocks"}).value(0).filePath();
        QFile file(cache);
        // ReadWrite keeps the rest of the file, where WriteOnly would truncate it; just one byte,
        // 40 bytes past the cache header, is changed.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(sizeof(zelkor::CacheFileHeader) + 40);
        file.write("\xff");
    };
    struct Case {
        QList<QByteArray> arguments;
        std::function<void()> prepare;
        // False means only that the run without zelkor-find-full is left out; such a row does not
        // prove that a handover took place.
        bool served;  // by zelkor-find alone
    } cases[] = {
        {{"--data", "ROOT/list.dat", "win"}, nothing, true},
        {{"--data=ROOT/list.dat", "--strict", "WIN"}, nothing, true},
        {{"--absolute", "--data", "ROOT/list.dat", "win"}, nothing, true},
        {{"--native", "--data", "ROOT/list.dat", "win"}, nothing, true},
        {{"--data", "ROOT/list.dat", " win | sys "}, nothing, true},
        {{"--data", "ROOT/list.dat", "--", "-old"}, nothing, true},
        {{"--data", "ROOT/list.dat", "nothing"}, nothing, true},
        {{"--data", "ROOT/list.dat", "CAF\xc9"}, nothing, true},
        {{"--data", "ROOT/list.dat",
          "\xc3\xbc"
          "bersicht"},
         nothing,
         true},
        {{"--data", "list.dat", "twin"}, nothing, true},
        {{"--data", "ROOT/list.dat",
          "\xef\xbb\xbf"
          "win"},
         nothing,
         false},
        {{"--data", "ROOT/list.dat", "-"}, nothing, true},
        {{"--help"}, nothing, false},
        {{"--version"}, nothing, false},
        {{}, nothing, false},
        {{"--bogus", "win"}, nothing, false},
        {{"--data"}, nothing, false},
        {{"--data", "ROOT/list.dat", ""}, nothing, false},
        {{"--data", "ROOT/list.dat", "a", "b"}, nothing, false},
        {{"--strict=yes", "win"}, nothing, false},
        {{"--jobs", "2", "win"}, nothing, false},
        {{"--update", "xyz"}, nothing, false},
        {{"--data", "ROOT/missing.dat", "win"}, nothing, false},
        {{"--data", "ROOT/d-folder", "win"}, nothing, false},
        {{"--data", "ROOT/list.dat", "win"}, data(""), false},
        {{"--data", "ROOT/list.dat", "win"}, data(kList.chopped(2)), false},
        {{"--data", "ROOT/list.dat", "win"}, data("\"c:\\win\r\n\"c:\\twin\"\r\n"), false},
        {{"--data", "ROOT/list.dat", "win"}, data("\xef\xbb\xbf" + kList), false},
        {{"--data", "ROOT/list.dat", "win"}, noDriveMap, false},
        {{"twin"},
         settings("[Config]\r\ndatafile=" + QFile::encodeName(root()) + "/list.dat\r\n"),
         true},
        {{"twin"}, settings("[Config]\r\nDataFile=\r\n"), false},
        {{"twin"}, defaultFile, true},
        {{"twin"}, [&] { write(root() + "/config/zelkor/dir.dat", kList); }, false},
        {{"twin"},
         [&] {
             // With the default file alone this search is served by zelkor-find itself; the
             // settings file with a key that is not ASCII is the only difference from that row.
             defaultFile();
             write(root() + "/config/zelkor/Zelkor!.ini", "[Config]\r\nD\xc3\xa4taFile=x\r\n");
         },
         false},
        {{"--data", "ROOT/list.dat", "d"}, data(manyPaths()), false},
        {{"--data", "ROOT/list.dat", "win"},
         [&] {
             QDir(root() + "/data/zelkor").removeRecursively();
             QDir(root() + "/cache/zelkor").removeRecursively();
         },
         false},
        {{"--data", "ROOT/list.dat", "d"},
         [&] {
             // The ranks are made and then deleted with their folder, so the list is still the
             // long one but the search finds neither ranks nor a folder to keep them in.
             ranked();
             QDir(root() + "/cache/zelkor").removeRecursively();
         },
         false},
        {{"twin"}, [&] { QDir(root() + "/config/zelkor").removeRecursively(); }, false},
        {{"--data", "ROOT/list.dat", "d"}, ranked, true},
        {{"--data", "ROOT/list.dat", "--native", "d"}, ranked, true},
        {{"--data", "ROOT/list.dat", "kelvin"}, large, false},
        {{"--data", "ROOT/list.dat", "kelvin"}, indexed, true},
        {{"--data", "ROOT/list.dat", "--strict",
          "STRASSE|stra\xc3\x9f"
          "e"},
         indexed,
         true},
        {{"--data", "ROOT/list.dat", "--absolute", "KELVIN"}, indexed, true},
        {{"--data", "ROOT/list.dat", "p12345"}, indexed, true},
        {{"--data", "ROOT/list.dat", "big7\\p"}, staleIndex, false},
        {{"--data", "ROOT/list.dat", "kelvin"}, damagedIndex, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QByteArrayList(c.arguments).join(' ').toStdString());
        // The full program's outcome is the reference. Each program gets folders prepared anew,
        // since a run can leave caches behind that would change the next one.
        const Outcome expected = runOn(full(), c.prepare, c.arguments);
        expectSame(runOn(quick(), c.prepare, c.arguments), expected);
        if (c.served)
            expectSame(runOn(lone(), c.prepare, c.arguments), expected);
    }
}

}  // namespace
