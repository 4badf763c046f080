// The fast paths (anchored scan on all threads, parts of the data file parsed side by side,
// folding compared without building it) against the plain definitions, on a generated list
// large enough to be split into parts.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PathListBuilder.h"
#include "database/CaseFold.h"
#include "database/DataFile.h"
#include "database/InPlaceSearch.h"
#include "database/ListIndexes.h"
#include "database/Matcher.h"
#include "database/PathParts.h"

using namespace zelkor;
using namespace zelkor::test;

namespace {

const std::vector<std::string> kNames = {
    "Data",        "DATA",     "data base", "xylophon",     "Übersicht", "ÜBERSICHT", "Straße",
    "STRASSE",
    "\u212Aelvin",  // Kelvin sign: folds to ASCII "k"
    "Mi\u017Fs",    // long s: folds to "s"
    "\u023Aa",      // folds to a longer sequence
    "\u2C65a",     "Москва",   "МОСКВА",    "東京",         "e",         "E",         "Smith, John",
    "a b",         "\xff\xfe", "x\xc3",     "\xc3\xbc\xc3", "İstanbul",  "k",         "S"};

std::string randomPath(std::mt19937& random) {
    static const char drives[] = {'c', 'C', 'd', 'e', 'f'};
    std::string path{drives[random() % 5], ':'};
    const int depth = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < depth; ++i) {
        path += '\\';
        path += kNames[random() % kNames.size()];
        if (random() % 3 == 0)
            path += std::to_string(random() % 100);
    }
    return path;
}

struct Generated {
    std::vector<std::string> paths;
    PathList list;
};

const Generated& generated() {
    static const Generated g = [] {
        Generated g;
        std::mt19937 random(11);
        std::string file;
        for (int i = 0; i < 60000; ++i) {
            g.paths.push_back(randomPath(random));
            static const char* ends[] = {"\r\n", "\n", "\r"};
            file +=
                std::string(random() % 3, ' ') + "\"" + g.paths.back() + "\"" + ends[random() % 3];
        }
        parseDataFile(file, g.list);  // several megabytes: parsed in parts
        return g;
    }();
    return g;
}

DriveTable cde() {
    DriveTable t{};
    for (char c : {'c', 'C', 'd', 'D', 'e', 'E'}) t[static_cast<unsigned char>(c)] = true;
    return t;
}

std::vector<std::uint32_t> expectedMatches(const std::vector<std::string>& paths,
                                           const std::string& term, MatchMode mode) {
    const std::string t = caseFolded(term);
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < paths.size(); ++i) {
        if (!cde()[static_cast<unsigned char>(paths[i][0])])
            continue;
        const std::string f = caseFolded(paths[i]);
        const std::string_view last = LastPathPart(f);
        const bool hit = mode == MatchMode::Loose
                             ? (t.empty() ? !f.empty() : f.find(t) != std::string::npos)
                         : mode == MatchMode::Strict
                             ? (t.empty() ? !last.empty() : last.find(t) != std::string::npos)
                             : last == t;
        if (hit)
            out.push_back(i);
    }
    return out;
}

TEST(Matcher, ParsingInPartsReadsEveryLine) {
    EXPECT_EQ(pathsOf(generated().list), generated().paths);
}

TEST(Matcher, FindsWhatThePlainDefinitionFinds) {
    const Generated& g = generated();
    const std::vector<std::string> terms = {
        "data",   "DATA",     "e",           "übersicht", "ÜBERSICHT", "k",    "kelvin",
        "s",      "miss",     "ⱥa",          "Ⱥ",         "москва",    "東京", "\\",
        "t\\e",   "a b",      "smith, john", "\xff",      "x\xc3",     "",     "xylophon9",
        "straße", "i̇stanbul", "İstanbul",    ":\\e"};
    std::atomic<bool> cancel{false};
    const auto indexes = indexList(g.list, cancel);
    for (const std::string& term : terms) {
        std::vector<std::uint32_t> byHash;
        matchLastPartsByHash(g.list, *indexes, caseFolded(term), cde(), byHash);
        EXPECT_EQ(byHash, expectedMatches(g.paths, term, MatchMode::Absolute))
            << "term \"" << term << "\" by hash";
        for (MatchMode mode : {MatchMode::Loose, MatchMode::Strict, MatchMode::Absolute}) {
            std::vector<std::uint32_t> hits;
            matchTerm(g.list, caseFolded(term), mode, cde(), hits);
            std::sort(hits.begin(), hits.end());
            EXPECT_EQ(hits, expectedMatches(g.paths, term, mode))
                << "term \"" << term << "\" mode " << static_cast<int>(mode);
        }
    }
}

// The one-shot reader leaves a well-formed file's paths where they lie in the mapped file;
// matching must see them exactly as in the parsed list, also where a term would reach into
// the quotes and line ends around a path.
TEST(Matcher, AMappedDataFileMatchesAsItsParsedList) {
    std::mt19937 random(23);
    std::vector<std::string> paths;
    std::string file;
    while (file.size() < (std::size_t(12) << 20)) {  // several parts of the mapped read
        paths.push_back(randomPath(random));
        file += "\"" + paths.back() + (random() % 2 ? "\"\r\n" : "\"\n");
    }
    QTemporaryDir dir;
    const std::string name = dir.filePath("dir.dat").toStdString();
    std::ofstream(name, std::ios::binary) << file;

    PathList mapped;
    ASSERT_EQ(mapDataFile(QString::fromStdString(name), mapped), std::nullopt);
    ASSERT_EQ(mapped.layout(), PathList::Layout::DataFileLines);
    ASSERT_EQ(pathsOf(mapped), paths);
    PathList parsed;
    parseDataFile(file, parsed);
    EXPECT_EQ(mapped.unevenFolds(), parsed.unevenFolds());

    for (const char* term :
         {"data", "e", "übersicht", "kelvin", "s", "\\", "", "\"", "a\"", "\r", "9\"\r\n\"c"}) {
        for (MatchMode mode : {MatchMode::Loose, MatchMode::Strict, MatchMode::Absolute}) {
            const std::vector<std::uint32_t> expected = expectedMatches(paths, term, mode);
            std::vector<std::uint32_t> hits;
            matchTerm(mapped, caseFolded(term), mode, cde(), hits);
            std::sort(hits.begin(), hits.end());
            EXPECT_EQ(hits, expected) << "term \"" << term << "\" mode " << static_cast<int>(mode);

            // The same paths found in the file's lines, without their list.
            std::optional<MappedDataFile> file;
            ASSERT_EQ(mapDataFile(QString::fromStdString(name), file), std::nullopt);
            ASSERT_TRUE(file);
            PathList found;
            // Refused: a term with a quote, which a line of another form may hold, and one
            // without an ASCII byte that stands in its paths as it is.
            const std::set<std::string_view> refused = {"", "s", "\"", "a\"", "9\"\r\n\"c"};
            if (!searchInPlace(*file, caseFolded(term), mode, cde(), paths.size(), found)) {
                EXPECT_TRUE(refused.count(term)) << "refused: \"" << term << "\"";
                continue;
            }
            std::vector<std::string> expectedPaths;
            for (std::uint32_t i : expected) expectedPaths.push_back(paths[i]);
            EXPECT_EQ(pathsOf(found), expectedPaths)
                << "in place, term \"" << term << "\" mode " << static_cast<int>(mode);
        }
    }

    // A list read in place takes appends as any other.
    PathList joined = mapped;
    joined.append("c:\\appended");
    mapped.append(parsed);
    EXPECT_EQ(joined.path(joined.size() - 1), "c:\\appended");
    EXPECT_EQ(joined.size(), paths.size() + 1);
    ASSERT_EQ(mapped.size(), 2 * paths.size());
    EXPECT_EQ(mapped.path(paths.size() - 1), paths.back());
    EXPECT_EQ(mapped.path(2 * paths.size() - 1), paths.back());
}

// Only the lines that may hold a match are looked at: a line of another form among them
// leaves the search to the list, a line of another form elsewhere does not matter; a search
// with more results than asked for gives up.
TEST(Matcher, TheInPlaceSearchGivesUpOnlyWhereItMust) {
    QTemporaryDir dir;
    const QString name = dir.filePath("dir.dat");
    std::ofstream(name.toStdString(), std::ios::binary) << "\"c:\\kelvin\"\r\n"
                                                           "c:\\unquoted\\xylophon,c:\\b\r\n"
                                                           "\"c:\\Xylophon\"\n"
                                                           "\"c:\\\xe2\x84\xaa"
                                                           "elvin\"\r\n"  // a Kelvin sign
                                                           "\"d:\\kelvin\\data\"\r\n";
    std::optional<MappedDataFile> file;
    ASSERT_EQ(mapDataFile(name, file), std::nullopt);
    ASSERT_TRUE(file);
    DriveTable drives{};
    drives['c'] = drives['d'] = true;
    struct Case {
        const char* term;
        std::size_t limit;
        bool searched;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"kelvin",
         10,
         true,
         {"c:\\kelvin",
          "c:\\\xe2\x84\xaa"
          "elvin",
          "d:\\kelvin\\data"}},
        {"kelvin", 2, false, {}},
        {"data", 10, true, {"d:\\kelvin\\data"}},
        {"xylophon", 10, false, {}},  // the unquoted line may hold one
        {"b", 10, false, {}},
        {"\r", 10, true, {}},
    };
    for (const Case& c : cases) {
        PathList found;
        EXPECT_EQ(
            searchInPlace(*file, caseFolded(c.term), MatchMode::Loose, drives, c.limit, found),
            c.searched)
            << c.term << " limit " << c.limit;
        if (c.searched) {
            EXPECT_EQ(pathsOf(found), c.found) << c.term;
        }
    }
}

// A line of two million parts, one of a megabyte of commas, a deep tree's lines: each term
// finds what the definition finds, in place and in the list. A scan that went back over a
// line for each place the term stands in it took hours here.
TEST(Matcher, LongLinesAreSearchedInTimeToTheirBytes) {
    std::string parts = "c:";
    for (int i = 0; i < (1 << 21); ++i) parts += "\\ab";
    std::vector<std::string> paths = {parts, "c:\\" + std::string(1 << 20, ','), "c:\\x,y"};
    std::string deep = "c:";
    for (int i = 0; i < 2000; ++i) paths.push_back(deep += "\\d");
    std::string file;
    for (const std::string& path : paths) file += "\"" + path + "\"\r\n";
    QTemporaryDir dir;
    const std::string name = dir.filePath("dir.dat").toStdString();
    std::ofstream(name, std::ios::binary) << file;
    PathList list;
    ASSERT_EQ(mapDataFile(QString::fromStdString(name), list), std::nullopt);

    for (const char* term : {"a", "ab", "b\\a", "ba", ",", ",,", "d", "d\\d"}) {
        for (MatchMode mode : {MatchMode::Loose, MatchMode::Strict, MatchMode::Absolute}) {
            SCOPED_TRACE(std::string("term \"") + term + "\" mode " +
                         std::to_string(static_cast<int>(mode)));
            const std::vector<std::uint32_t> expected = expectedMatches(paths, term, mode);
            std::vector<std::uint32_t> hits;
            matchTerm(list, caseFolded(term), mode, cde(), hits);
            std::sort(hits.begin(), hits.end());
            EXPECT_EQ(hits, expected);

            std::optional<MappedDataFile> mapped;
            ASSERT_EQ(mapDataFile(QString::fromStdString(name), mapped), std::nullopt);
            PathList found;
            ASSERT_TRUE(searchInPlace(*mapped, caseFolded(term), mode, cde(), 1u << 30, found));
            std::vector<std::string> expectedPaths;
            for (std::uint32_t i : expected) expectedPaths.push_back(paths[i]);
            EXPECT_EQ(pathsOf(found), expectedPaths);
        }
    }
}

TEST(Matcher, ComparesFoldedTextsAsTheirFoldedBytes) {
    std::mt19937 random(5);
    const std::vector<std::string> pieces = {"a",      "A",      "ü", "Ü", "\xc3",
                                             "\xbc",   "\u212A", "k", "K", "\u023A",
                                             "\u2C65", "\\",     "",  "ß", "\xff"};
    for (int i = 0; i < 20000; ++i) {
        std::string prefix, x, y;
        for (int n = random() % 4; n > 0; --n) prefix += pieces[random() % pieces.size()];
        for (int n = random() % 3; n > 0; --n) x += pieces[random() % pieces.size()];
        for (int n = random() % 3; n > 0; --n) y += pieces[random() % pieces.size()];
        const std::string a = prefix + x, b = prefix + y;
        const int expected = caseFolded(a).compare(caseFolded(b));
        const int got = compareFolded(a, b);
        ASSERT_EQ(got < 0, expected < 0) << a << " | " << b;
        ASSERT_EQ(got == 0, expected == 0) << a << " | " << b;
    }
}

}  // namespace
