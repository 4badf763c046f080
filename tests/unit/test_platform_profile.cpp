/*
 * Tests INI files as read and written by readProfileString, writeProfileString and ProfileFile.
 * The fixture gives each test its own temporary folder, where put() lays down exact bytes and
 * contents() fetches them back, so line ends and untouched lines can be compared byte for byte.
 * Reading falls back to the caller's default when the file, section or key is missing. Writing
 * changes one line, replaces the file as a whole, and on failure must leave the old file as it was
 * and say why.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SmallFileSystem.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"

using zelkor::ProfileFile;
using zelkor::readProfileString;
using zelkor::writeProfileString;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("test.ini")) const {
        return dir.path() + QLatin1Char('/') + name;
    }
    // The file is truncated first, and the bytes are on disk only once the QFile closes at the end
    // of this method. A failed assertion here leaves put() but not the calling test.
    void put(const QByteArray& bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives the same empty result as an empty one, so this cannot
    // tell the two apart.
    QByteArray contents() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(ProfileFileTest, ReadsIgnoringCaseAndTellsMissingFromEmpty) {
    // The section and key are written with blanks and in another case on purpose, and DataFile
    // also stands in an earlier section, so a search that ignored sections would find "wrong".
    put("; a comment=line\r\n"
        "[Other]\r\n"
        "DataFile=wrong\r\n"
        "  [ config ]  \r\n"
        "  datafile = /home/Me/dir.dat \r\n"
        "Empty=\r\n"
        "HideOnOpen=True\r\n"
        "HideOnOpen=Second\r\n"
        "[Later]\r\n"
        "Drives=c,d\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"CONFIG", "DataFile", "/home/Me/dir.dat"},  // case-blind, blanks around trimmed
        {"Config", "EMPTY", ""},                     // present and empty: not the default
        {"Config", "HideonOpen", "True"},            // the first of two
        {"Config", "Missing", "default"},            // missing key
        {"Config", "Drives", "default"},             // a key of a later section
        {"Nowhere", "DataFile", "default"},          // missing section
        {"Later", "drives", "c,d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readProfileString(c.section, c.key, "default", path()), QString(c.expected))
            << c.section << "/" << c.key;
    EXPECT_EQ(readProfileString("Config", "x", "default", path("absent.ini")), "default");
}

TEST_F(ProfileFileTest, AFileEndingInTheMiddleOfALineReadsWhatItHolds) {
    // What counts is whether the '=' was reached: "Drives=" is a present, empty value, while
    // "Drives" alone is no key and gives the default. In the last row the CR ends the value at
    // "c", and "d" becomes a line of its own.
    const struct {
        const char* bytes;
        const char* expected;
    } cases[] = {
        {"[Config]\nDrives=c,d", "c,d"},
        {"[Config]\r\nDrives=", ""},
        {"[Config]\r\nDrives", "default"},
        {"[Config]\r\n[", "default"},
        {"[Config", "default"},
        {"[", "default"},
        {"=", "default"},
        {"[Config]\rDrives=c,d\r", "c,d"},  // CR alone ends a line too
        {"[Config]\nDrives=c\rd\n", "c"},
    };
    for (const auto& c : cases) {
        put(c.bytes);
        EXPECT_EQ(readProfileString("Config", "Drives", "default", path()), QString(c.expected))
            << c.bytes;
    }
}

TEST_F(ProfileFileTest, ReadGivesAtMostOneCharacterLessThanTheBuffer) {
    QString longValue(200, QLatin1Char('v'));
    ASSERT_TRUE(writeProfileString("Config", "Long", longValue, path()));
    // The default limit is 128 with one place kept back, so 200 characters are cut to 127; a limit
    // of 10 gives 9. The cut applies to a returned default as well.
    EXPECT_EQ(readProfileString("Config", "Long", "", path()), longValue.left(127));
    EXPECT_EQ(readProfileString("Config", "Long", "", path(), 10), longValue.left(9));
    EXPECT_EQ(readProfileString("Config", "Missing", longValue, path()).size(), 127);
    // A character outside the basic plane is not split in half.
    QString wide = QString(126, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    ASSERT_TRUE(writeProfileString("Config", "Wide", wide, path()));
    // The value is 126 letters plus a surrogate pair, 128 UTF-16 units. Cutting at 127 would keep
    // only the first half of the pair, so the whole character is dropped and 126 remain.
    EXPECT_EQ(readProfileString("Config", "Wide", "", path()), wide.left(126));
}

TEST_F(ProfileFileTest, WriteReplacesOneLineInPlaceAndKeepsTheRest) {
    put("; kept\r\n"
        "[Config]\r\n"
        "DataFile=/old\r\n"
        "  Drives = c\r\n"
        "\r\n"
        "[Other]\r\n"
        "b=2");  // no line end after the last line
    // Everything up to and including the '=' stays as the user wrote it and the rest is replaced,
    // so "  Drives = c" becomes "  Drives =c,d": the key's indent and case survive, the blank
    // after the '=' does not.
    ASSERT_TRUE(writeProfileString("config", "drives", "c,d", path()));
    // A new key goes after the last line of its section that is not blank, so the empty line
    // before [Other] keeps separating the two sections.
    ASSERT_TRUE(writeProfileString("Config", "PosX", "-5", path()));
    // The last line, "b=2", has no line end. It must get one before anything is appended, or the
    // result would read "b=2c=3".
    ASSERT_TRUE(writeProfileString("Other", "c", "3", path()));
    ASSERT_TRUE(writeProfileString("New", "Key", "Value", path()));
    EXPECT_EQ(contents(),
              "; kept\r\n"
              "[Config]\r\n"
              "DataFile=/old\r\n"
              "  Drives =c,d\r\n"
              "PosX=-5\r\n"
              "\r\n"
              "[Other]\r\n"
              "b=2\r\n"
              "c=3\r\n"
              "[New]\r\n"
              "Key=Value\r\n");
}

// Whatever ends its lines, a file read can be written back: no value it reads holds a line end.
TEST_F(ProfileFileTest, AFileOfCarriageReturnsIsWrittenBackWithThem) {
    // The file mixes line ends: three lines end in CR and the last, "d", in LF. Existing ends are
    // kept, and the added PosX line takes CR although the line just before it ends in LF.
    put("[Config]\rDataFile=/old\rDrives=c\rd\n");
    ASSERT_TRUE(writeProfileString("Config", "DataFile", "/new", path()));
    ASSERT_TRUE(writeProfileString("Config", "PosX", "1", path()));
    EXPECT_EQ(contents(), "[Config]\rDataFile=/new\rDrives=c\rd\nPosX=1\r");
}

// A new file is written with the line ends of its format, as the data file is.
TEST_F(ProfileFileTest, WriteCreatesTheFileAndRefusesLineEndsInValues) {
    ASSERT_TRUE(writeProfileString("Config", "datafile", "/a", path()));
    ASSERT_TRUE(writeProfileString("Config", "HideOnOpen", "True", path()));
    EXPECT_EQ(contents(), "[Config]\r\ndatafile=/a\r\nHideOnOpen=True\r\n");
    // Written as it is, this value would become two lines and so smuggle in a UseExplorer setting.
    // The write is refused as a whole and "/a" stays.
    EXPECT_FALSE(writeProfileString("Config", "datafile", "/b\nUseExplorer=False", path()));
    EXPECT_EQ(readProfileString("Config", "DataFile", "", path()), "/a");
}

TEST_F(ProfileFileTest, WriteReplacesTheFileAtomically) {
    put("[Config]\nA=1\n");
    struct stat before {};
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &before), 0);
    ASSERT_TRUE(writeProfileString("Config", "A", "2", path()));
    struct stat after {};
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &after), 0);
    // A new file renamed over the old one: a crash in the middle leaves the old file whole.
    EXPECT_NE(before.st_ino, after.st_ino);
    // Hidden files are listed too, so that a temporary file with a leading dot would also show up
    // if one were left behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{"test.ini"});
}

TEST_F(ProfileFileTest, AFileThatCannotBeReadReadsAsMissingAndIsNotOverwritten) {
    // A folder in the file's place cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(path("folder.ini") + QStringLiteral("/inside")));
    // Reading can fall back to the default, but writing must not take the failed read for an empty
    // file, or it would replace what it could not read.
    EXPECT_EQ(readProfileString("Config", "A", "default", path("folder.ini")), "default");
    EXPECT_FALSE(writeProfileString("Config", "A", "1", path("folder.ini")));
    QString why;
    EXPECT_FALSE(writeProfileString("Config", "A", "1", path("folder.ini"), &why));
    EXPECT_TRUE(why.contains("could not be read")) << why.toStdString();
    EXPECT_TRUE(QDir(path("folder.ini") + QStringLiteral("/inside")).exists());
}

TEST_F(ProfileFileTest, AFailedSaveSaysWhyAndKeepsTheFile) {
    zelkor::test::SmallFileSystem small;
    if (!small.active())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString file = small.filePath("Zelkor!.ini");
    ASSERT_TRUE(writeProfileString("Config", "DataFile", "/a", file));
    // Taken before the failing saves, so the file can be compared with its exact earlier bytes
    // afterwards.
    const QByteArray old = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString why;
    // The value is too large for the small file system, so the save fails while writing the new
    // content, before the old file is replaced.
    EXPECT_FALSE(writeProfileString("Config", "Long", QString(100000, 'v'), file, &why));
    EXPECT_EQ(why, "cannot write " + file + ": No space left on device");
    ProfileFile profile(file);
    // setValue() changes only the copy in memory and succeeds whatever the size; the lack of space
    // shows when save() writes it out.
    ASSERT_TRUE(profile.setValue("Config", "Long", QString(100000, 'v')));
    why.clear();
    EXPECT_FALSE(profile.save());
    EXPECT_TRUE(profile.errorString().endsWith("No space left on device"))
        << profile.errorString().toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(small.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Zelkor!.ini"});
    why.clear();
    // A line end is refused because of the value itself, so the message names the key and not the
    // file.
    EXPECT_FALSE(writeProfileString("Config", "A", "x\ny", file, &why));
    EXPECT_EQ(why, "the value of A holds a line end");
}

TEST_F(ProfileFileTest, ABareFileNameMeansTheProgramFolder) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    // A name without a folder is looked up in the program folder, not the working directory. The
    // value is written by the free function and read through ProfileFile, so both must resolve the
    // name alike.
    ASSERT_TRUE(writeProfileString("Config", "A", "1", "bare.ini"));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/zelkor/bare.ini")));
    EXPECT_EQ(ProfileFile("bare.ini").value("config", "a"), QString("1"));
    qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
