/*
 * Checks the readers of a data file and the searcher's loading and writing built on them. The
 * first tests hand bytes to parseDataFile, or let readDataFile and mapDataFile read the same file
 * and compare the results; one table of cases serves both. The fixture tests drive a searcher
 * whose messages, window calls and exit codes are recorded by fakes, so an error that ends the
 * program can be checked like any other result. Their real files lie in temporary places, mostly a
 * directory made anew for each test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <vector>

#include "MemorySettings.h"
#include "PathListBuilder.h"
#include "SearcherWithFakes.h"
#include "SmallFileSystem.h"
#include "TreeFixture.h"
#include "database/DataFile.h"
#include "database/TextSearch.h"

using namespace zelkor;
using namespace zelkor::test;
using Paths = std::vector<std::string>;

namespace {

Paths parsed(std::string_view bytes) {
    PathList list;
    parseDataFile(bytes, list);
    return pathsOf(list);
}

struct ParseCase {
    const char* what;
    std::string bytes;
    Paths expected;
};

// Each case gives the bytes of a whole file and the paths expected in order. Strings with a NUL
// inside need their length spelled out, since a constructor given only the pointer would stop at
// the NUL; the path kept in that case is 8 bytes long.
const ParseCase kParseCases[] = {
    {"written form", "\"c:\\a\"\r\n\"c:\\a\\b\"\r\n", {"c:\\a", "c:\\a\\b"}},
    {"empty file", "", {}},
    {"no last line end", "\"c:\\a\"\r\n\"c:\\b\"", {"c:\\a", "c:\\b"}},
    {"comma inside quotes", "\"c:\\a,b\"\r\n", {"c:\\a,b"}},
    {"unquoted fields split at commas", "c:\\a,c:\\b\r\nc:\\c", {"c:\\a", "c:\\b", "c:\\c"}},
    {"quoted and unquoted on one line", "\"c:\\a,b\",c:\\c", {"c:\\a,b", "c:\\c"}},
    {"leading spaces skipped", "   \"c:\\a\"\r\n  c:\\b \r\n", {"c:\\a", "c:\\b "}},
    {"LF line ends", "\"c:\\a\"\n\"c:\\b\"\n", {"c:\\a", "c:\\b"}},
    {"CR line ends", "\"c:\\a\"\r\"c:\\b\"\r", {"c:\\a", "c:\\b"}},
    {"empty lines and fields", "\r\n\r\n\"\",\r\n,,\n \r\n", {}},
    {"quote never closes: ends at the line end",
     "\"c:\\a\r\n\"c:\\b\"\r\n\"c:\\c",
     {"c:\\a", "c:\\b", "c:\\c"}},
    {"text after the closing quote dropped", "\"c:\\a\"junk,\"c:\\b\"x\r\n", {"c:\\a", "c:\\b"}},
    {"NUL and invalid UTF-8 kept",
     std::string("\"c:\\a\0b\xff\xc3\"\r\n", 11),
     {std::string("c:\\a\0b\xff\xc3", 8)}},
    // The last line without its line end, in every field form.
    {"last line unquoted, one byte", "a", {"a"}},
    {"last line unquoted", "abc", {"abc"}},
    {"last line unquoted with a quote inside", "c:\\x\"", {"c:\\x\""}},
    {"last line quoted without its closing quote", "\"c:\\a", {"c:\\a"}},
    {"last line of several fields", "c:\\a,\"c:\\b,c\",c:\\d", {"c:\\a", "c:\\b,c", "c:\\d"}},
    {"a lone quote", "\"", {}},
    {"a byte-order mark first", "\xEF\xBB\xBF\"c:\\usr\"\r\n\"c:\\b\"", {"c:\\usr", "c:\\b"}},
    {"a byte-order mark before an unquoted path",
     "\xEF\xBB\xBF"
     "c:\\usr",
     {"c:\\usr"}},
    {"a byte-order mark alone", "\xEF\xBB\xBF", {}},
    {"a byte-order mark later is a name's",
     "c:\\a\n\xEF\xBB\xBF"
     "b",
     {"c:\\a",
      "\xEF\xBB\xBF"
      "b"}},
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ReadsTheFields) {
    EXPECT_EQ(parsed(GetParam().bytes), GetParam().expected) << GetParam().what;
    // One more line end must not change the result: it either ends an unfinished last line or adds
    // an empty line, which gives no path.
    EXPECT_EQ(parsed(GetParam().bytes + "\r\n"), GetParam().expected)
        << GetParam().what << ", with a line end added";
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseTable, ::testing::ValuesIn(kParseCases));

// The one-shot reader maps a file only when every line is as the writer leaves it; any other
// file is read as above, so both readers give the same paths for every file.
TEST(DataFile, MappedReadGivesWhatTheReaderGives) {
    struct MapCase {
        const char* what;
        std::string bytes;
        std::optional<bool> mapped;  // none: either way
    };
    // The first line takes 65 bytes, so its CR is at offset 63 and its LF at 64, in the next
    // block. The second line starts at 65 and has its closing quote at 128, the first byte of the
    // third block.
    const std::string block(61, 'x');  // with its quotes and line end, lines cross 64-byte blocks
    std::vector<MapCase> cases = {
        {"written form", "\"c:\\a\"\r\n\"c:\\a\\b\"\r\n", true},
        {"LF and CR LF mixed", "\"c:\\a\"\n\"c:\\b\"\r\n", true},
        {"paths across blocks", "\"" + block + "\"\r\n\"" + block + "y\"\n\"" + block + "zz\"\r\n",
         true},
        {"a Kelvin sign and other high bytes",
         "\"c:\\\xe2\x84\xaa"
         "elvin\"\r\n\"c:\\\xc3\x9c\xff\"\r\n",
         true},
        {"CR only", "\"c:\\a\"\r\"c:\\b\"\r", false},
        {"last line end missing", "\"c:\\a\"\r\n\"c:\\b\"", false},
        {"last line ends in CR", "\"c:\\a\"\r\n\"c:\\b\"\r", false},
        {"a quote inside", "\"c:\\a\"b\"\r\n", false},
        {"an empty path", "\"c:\\a\"\r\n\"\"\r\n", false},
        {"a leading space", " \"c:\\a\"\r\n", false},
        {"unquoted", "c:\\a\r\n", false},
        {"two fields", "\"c:\\a\",\"c:\\b\"\r\n", false},
        {"an empty line", "\"c:\\a\"\r\n\r\n\"c:\\b\"\r\n", false},
        {"NUL in a path", std::string("\"c:\\a\0b\"\r\n", 10), true},
    };
    // The parse cases run here too, but without a claim on whether the file gets mapped; they only
    // require that both readers agree.
    for (const ParseCase& c : kParseCases) cases.push_back({c.what, c.bytes, std::nullopt});

    QTemporaryDir dir;
    const QString name = dir.filePath("dir.dat");
    for (const MapCase& c : cases) {
        {
            // The inner scope destroys f, which flushes and closes it before either reader opens
            // the file.
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        }
        PathList read, mapped;
        DataFileStamp readStamp, mappedStamp;
        ASSERT_EQ(readDataFile(name, read, &readStamp), std::nullopt) << c.what;
        ASSERT_EQ(mapDataFile(name, mapped, &mappedStamp), std::nullopt) << c.what;
        EXPECT_EQ(pathsOf(mapped), pathsOf(read)) << c.what;
        EXPECT_EQ(mapped.unevenFolds(), read.unevenFolds()) << c.what;
        // The layout of the list tells which way mapDataFile took: lines left in place in the
        // mapping, or paths parsed as readDataFile does.
        const bool isMapped = mapped.layout() == PathList::Layout::DataFileLines;
        if (c.mapped) {
            EXPECT_EQ(isMapped, *c.mapped) << c.what;
        }
        // For a mapped list the checksum is worked out separately by mappedChecksum. It is filled
        // in before the stamps are compared, so that it too must equal the one readDataFile gave.
        if (isMapped)
            mappedStamp.checksum = mappedChecksum(mapped);
        EXPECT_EQ(mappedStamp, readStamp) << c.what;
    }
}

TEST(DataFile, BinaryJunkLoadsAsPathsWithoutLineEnds) {
    // A fixed seed gives the same junk on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string junk(1 << 20, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    const Paths paths = parsed(junk);
    // A loose lower bound: comma, CR and LF are 3 of the 256 byte values, so a megabyte holds
    // about 12000 of them. Even with some commas inside quotes, falling below 1000 means that much
    // of the input was lost.
    EXPECT_GT(paths.size(), 1000u);
    for (const std::string& p : paths) {
        EXPECT_FALSE(p.empty());
        EXPECT_EQ(p.find_first_of("\r\n"), std::string::npos);
    }
}

TEST(DataFile, ALastLineWithoutItsEndReadsAsWithIt) {
    // Large enough to be parsed in parts on several threads, so that part boundaries and the
    // last part meet fields of every form.
    std::mt19937 random(11);
    const char alphabet[] = "ab\\\",\r\n \0\xff";
    for (int round = 0; round < 8; ++round) {
        std::string junk(std::size_t(12) << 20, '\0');
        // sizeof counts the terminating NUL of the literal; taking one off leaves the ten listed
        // bytes, with the NUL written among them.
        for (char& c : junk) c = alphabet[random() % (sizeof alphabet - 1)];
        // Ends the junk in a byte that is no line end, comma or quote, so the last line is truly
        // unfinished. Were it a line feed, the added one would only make an empty line.
        junk.back() = 'z';
        EXPECT_EQ(parsed(junk), parsed(junk + "\n")) << "round " << round;
    }
}

TEST(DataFile, ALineOfMegabytesIsOnePath) {
    const std::string huge = "c:\\" + std::string(5 << 20, 'x');
    EXPECT_EQ(parsed("\"c:\\a\"\r\n\"" + huge + "\"\r\n\"c:\\b\""),
              (Paths{"c:\\a", huge, "c:\\b"}));
}

struct DataFileFixture : ::testing::Test, SearcherWithFakes {
    DataFileFixture() {
        searcher.setDatafile(file);
        // With a drive selected, LoadData asks whether to build a missing file; with none it opens
        // the properties instead, and tests of that case clear the selection. The folder named is
        // not meant to exist, so a build from it finds no paths.
        settings.setSelectedDrives({"q: [/nowhere]"});
    }

    QByteArray fileBytes() const {
        QFile f(file);
        // The marker keeps an absent file apart from an empty one, which matters where an empty
        // list must still write a file of zero bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Replaces the whole content, as WriteOnly alone truncates. A failed ASSERT_TRUE leaves only
    // this helper, not the test that called it.
    void writeFile(const QByteArray& bytes) const {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // dir must stay declared before file: members are initialized in the order of declaration, and
    // the initializer of file uses dir. Both are ready when the constructor's body runs.
    QTemporaryDir dir;
    QString file = dir.filePath("dir.dat");
};

TEST_F(DataFileFixture, WritesOneQuotedLinePerPathAndReadsItBack) {
    // A comma, spaces, a control character and a byte that is not UTF-8: the quotes must protect
    // the first, and the others must pass unchanged.
    const Paths paths = {"c:\\a,b", "c:\\a,b\\ c", std::string("d:\\\xff\x01 Übersicht")};
    for (const Paths& list : {paths, Paths{}}) {
        auto built = std::make_shared<PathList>();
        for (const std::string& p : list) built->append(p);
        searcher.setDirList(built);
        searcher.WriteData();
        QByteArray expected;
        for (const std::string& p : list)
            expected += "\"" + QByteArray::fromStdString(p) + "\"\r\n";
        EXPECT_EQ(fileBytes(), expected);
        // LoadData appends to the list, so without clearing it each path would appear twice.
        searcher.Clear();
        searcher.LoadData();
        EXPECT_EQ(pathsOf(searcher.DirList()), list);
    }
    EXPECT_TRUE(messages.shown.empty());
    // One call for each of the two writes; loading a file that exists adds none.
    EXPECT_EQ(windows.calls, (QStringList{"showSearchBar", "showSearchBar"}));
    EXPECT_FALSE(process.ended());
}

TEST_F(DataFileFixture, LoadDataAppendsToTheList) {
    writeFile("\"c:\\b\"\r\n");
    searcher.setDirList(makePathList({"c:\\a"}));
    searcher.LoadData();
    EXPECT_EQ(pathsOf(searcher.DirList()), (Paths{"c:\\a", "c:\\b"}));
}

TEST_F(DataFileFixture, AFileWhoseLastLineHasNoEndLoads) {
    for (const QByteArray& bytes : {QByteArray("a"), QByteArray("c:\\usr")}) {
        writeFile(bytes);
        searcher.Clear();
        searcher.LoadData();
        EXPECT_EQ(pathsOf(searcher.DirList()), Paths{bytes.toStdString()});
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DataFileFixture, AFailedWriteKeepsThePreviousFileAndEndsTheProgram) {
    writeFile("\"c:\\old\"\r\n");
    auto big = std::make_shared<PathList>();
    // About 79000 bytes once written with quotes and line ends, well past the limit of 16384 set
    // below.
    for (int i = 0; i < 2000; ++i)
        big->append("c:\\a rather long directory name " + std::to_string(i));
    searcher.setDirList(big);

    // A file size limit stands in for a full disk: the write fails part-way.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
    // process. The limit holds for the whole test program, so the old one is saved here and
    // restored right after the write.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered: a process without privileges could not raise the hard one
    // again.
    small.rlim_cur = 16384;
    setrlimit(RLIMIT_FSIZE, &small);
    searcher.WriteData();
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(fileBytes(), "\"c:\\old\"\r\n");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("WriteData Error: "))
        << messages.shown[0].text.toStdString();
    EXPECT_GT(messages.shown[0].text.size(), QString("WriteData Error: ").size());
    EXPECT_EQ(messages.shown[0].title, "Zelkor!");
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    EXPECT_TRUE(windows.calls.isEmpty()) << "no success reported";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"dir.dat"})
        << "no temporary left";
}

TEST_F(DataFileFixture, AFullDiskIsNamedInTheMessageAndKeepsThePreviousFile) {
    SmallFileSystem small;
    if (!small.active())
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString onSmall = small.filePath("dir.dat");
    {
        QFile f(onSmall);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"c:\\old\"\r\n");
    }
    searcher.setDatafile(onSmall);
    auto big = std::make_shared<PathList>();
    // About 159000 bytes as written, meant to be more than the small file system can take.
    for (int i = 0; i < 4000; ++i)
        big->append("c:\\a rather long directory name " + std::to_string(i));
    searcher.setDirList(big);
    searcher.WriteData();
    EXPECT_EQ(messages.texts(), QStringList{"WriteData Error: cannot write " + onSmall +
                                            ": No space left on device"});
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    QFile f(onSmall);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\"c:\\old\"\r\n");
    // Hidden entries are listed as well, so a temporary file whose name starts with a dot would
    // show up.
    EXPECT_EQ(QDir(small.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dir.dat"});
}

TEST_F(DataFileFixture, WriteDataWithoutAFileNameWritesNothing) {
    searcher.setDatafile({});
    searcher.WriteData();
    EXPECT_EQ(messages.texts(), QStringList{"WriteData: Data file not specified"});
    EXPECT_EQ(windows.calls, QStringList{"showSearchBar"});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(DataFileFixture, AnUnreadableFileEndsTheProgram) {
    writeFile("\"c:\\a\"\r\n");
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    searcher.setDirList(makePathList({"c:\\kept"}));
    {
        // Permission bits do not stop a process running as root, so the test is skipped unless the
        // guard reports that it works. The scope ends it before the results are checked.
        WithoutReadOverride unreadable;
        if (!unreadable.active())
            GTEST_SKIP() << "cannot make a file unreadable here";
        searcher.LoadData();
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("LoadData Error: "));
    EXPECT_GT(messages.shown[0].text.size(), QString("LoadData Error: ").size());
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    // A load that fails must leave the list as it was, not emptied or partly filled.
    EXPECT_EQ(pathsOf(searcher.DirList()), Paths{"c:\\kept"});
}

// A directory in the data file's place is the missing data file: the question, then a write
// that fails.
TEST_F(DataFileFixture, ADirectoryInTheFilesPlaceIsNoDataFile) {
    // The inner directory makes dir.dat a directory with content; that it still exists after the
    // failed write shows that nothing was removed to make room for the file.
    ASSERT_TRUE(QDir(dir.path()).mkpath("dir.dat/inside"));
    messages.answers = {MessageAnswer::Yes};
    searcher.LoadData();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Do you wish to create the Directory DB?");
    EXPECT_EQ(messages.shown[1].text, "WriteData Error: cannot write " + file + ": Is a directory");
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    EXPECT_TRUE(QDir(dir.filePath("dir.dat/inside")).exists());

    settings.setSelectedDrives({});
    // texts() gives the messages gathered so far, so those of the first load are dropped before
    // the second.
    messages.shown.clear();
    searcher.LoadData();
    EXPECT_EQ(messages.texts(),
              QStringList{"No Drives have been selected, and no Data File found.  Please use the "
                          "properties window to select drives to log."});
}

TEST_F(DataFileFixture, AFileBeyondTheListsReachIsRefused) {
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte past the limit, to test the boundary itself. The cast comes before the
        // addition, so the sum is made in 64 bits.
        ASSERT_TRUE(f.resize(qint64(PathList::kMaxBytes) + 1));  // sparse: no disk used
    }
    searcher.LoadData();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith("LoadData Error: "));
    EXPECT_TRUE(messages.shown[0].text.contains("4 GiB"));
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    EXPECT_TRUE(searcher.DirList().empty());
}

TEST_F(DataFileFixture, LoadDataWithoutAFileName) {
    searcher.setDatafile({});
    searcher.LoadData();
    EXPECT_EQ(messages.texts(),
              QStringList{"LoadData: A Directory Data File has not been specified."});
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(DataFileFixture, AMissingFileWithNoDriveSelectedOpensTheProperties) {
    settings.setSelectedDrives({});
    searcher.LoadData();
    EXPECT_EQ(messages.texts(),
              QStringList{"No Drives have been selected, and no Data File found.  Please use the "
                          "properties window to select drives to log."});
    EXPECT_EQ(windows.calls, QStringList{"showPropertiesModal"});
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(DataFileFixture, AMissingFileIsBuiltOnYesOnly) {
    // No comes first: it leaves the file missing, so the second round meets the same question.
    // After Yes the file exists though the list is empty, since the build writes its result even
    // when it found nothing.
    for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        messages.shown.clear();
        messages.answers = {answer};
        searcher.LoadData();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Do you wish to create the Directory DB?");
        EXPECT_EQ(messages.shown[0].title, "Directory Data file not found");
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNoQuestion);
        EXPECT_TRUE(searcher.DirList().empty());
        EXPECT_EQ(QFile::exists(file), answer == MessageAnswer::Yes);
    }
    EXPECT_TRUE(windows.calls.contains("showSearchBar"));
}

TEST_F(DataFileFixture, WriteDataHierarchicalKeepsTheFile) {
    writeFile("\"c:\\a\"\r\n");
    searcher.WriteData_Hierarchical();
    EXPECT_EQ(fileBytes(), "\"c:\\a\"\r\n");
    searcher.setDatafile({});
    searcher.WriteData_Hierarchical();
    // Messages and window calls add up over the test, so each list holds the outcome of the call
    // with a file name first, then of the one without.
    EXPECT_EQ(messages.texts(),
              (QStringList{"Directory Data file updated.", "WriteData: Data file not specified"}));
    EXPECT_EQ(windows.calls, (QStringList{"showSearchBar", "showSearchBar"}));
}

}  // namespace
