/*
 * Checks how a semicolon-separated skip list is parsed and matched, and what a walk then leaves
 * out. The first two tests work on text alone: single names against a SkipList, then the split of
 * entries into paths, names and patterns. The last builds a directory tree on disk, maps two
 * drives onto it and hands the SkipList to a DirTree, whose paths are read once walk() has
 * returned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDrives.h"
#include "TreeFixture.h"
#include "database/DirTree.h"
#include "database/SkipList.h"

namespace zelkor {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(SkipList, MatchesNamesAndPatternsIgnoringCase) {
    // Many rows pair a match with its near miss, because a pattern must cover the whole name:
    // build-? takes build-1 but not build-12.
    const struct {
        const char* list;
        const char* name;
        bool skipped;
    } cases[] = {
        {"node_modules", "node_modules", true},
        {"node_modules", "Node_Modules", true},
        {"NODE_MODULES", "node_modules", true},
        {"node_modules", "node_modules2", false},
        {"node_modules", "my_node_modules", false},
        {"*.egg-info", "zelkor.egg-info", true},
        {"*.egg-info", "Zelkor.EGG-INFO", true},
        {"*.egg-info", "zelkor.egg-info.bak", false},
        {"build-?", "build-1", true},
        {"build-?", "build-12", false},
        {"build-?", "build-\xc3\xa9", true},  // '?' is one character, not one byte
        {"[bt]uild", "tuild", true},
        {"[bt]uild", "guild", false},
        {"[!b]uild", "guild", true},
        {"[!b]uild", "build", false},
        {"cache[0-9]", "cache7", true},
        {"cache[0-9]", "cachex", false},
        {"[abc", "[abc", true},  // no closing bracket: a plain '['
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*", "anything", true},
        {"\xc3\x9c"
         "ber*",
         "\xc3\xbc"
         "bersicht",
         true},  // Ü folds to ü
        {"STRA\xc3\x9f"
         "E",
         "stra\xc3\x9f"
         "e",
         true},
        // Entries are trimmed; empty ones count for nothing.
        {"  target  ; ;;__pycache__ ", "target", true},
        {"  target  ; ;;__pycache__ ", "__pycache__", true},
        {"  target  ; ;;__pycache__ ", " target", false},
        {"", "x", false},
        {" ; ;", "x", false},
        // A path is no name.
        {"c:\\work\\node", "node", false},
        {"/srv/node", "node", false},
    };
    test::FakeDrives drives;
    for (const auto& c : cases) {
        const SkipList list(QString::fromUtf8(c.list), drives);
        EXPECT_EQ(list.skipsName(c.name), c.skipped) << '"' << c.list << "\" and " << c.name;
    }
    EXPECT_TRUE(SkipList(QStringLiteral(" ; "), drives).empty());
}

TEST(SkipList, SplitsPathsFromNamesAndDropsTheirTrailingSeparators) {
    const SkipEntries entries = parseSkipEntries(
        QStringLiteral(" c:\\big\\scratch\\ ;/srv/x/; Name ;d:/tmp;c:\\;/;*.Tmp;rel/dir"));
    EXPECT_THAT(entries.paths,
                ElementsAre("c:\\big\\scratch", "/srv/x", "d:/tmp", "c:\\", "/", "rel/dir"));
    EXPECT_THAT(entries.names, ElementsAre("name"));
    EXPECT_THAT(entries.patterns, ElementsAre("*.tmp"));
}

std::vector<std::string> walked(const std::vector<DirTreeRoot>& roots, const SkipList& skip,
                                unsigned workers) {
    // The tree is given the address of skip, so the list has to outlive the walk.
    DirTree tree(roots, &skip);
    tree.walk(workers);
    std::vector<std::string> paths;
    tree.forEachPath([&](std::string_view path) { paths.emplace_back(path); });
    EXPECT_EQ(tree.dirsLogged(), paths.size());
    return paths;
}

// The walk leaves out what the list names, with everything below it; a path counts under every
// drive the walk reaches the directory by. A path names one directory, as the file system spells
// it (but for the drive letter): c:\BIG is not c:\big.
TEST(SkipList, TheWalkPassesOverWhatItNames) {
    test::TreeFixture tree;
    for (const char* dir :
         {"proj/node_modules/left/deep", "proj/src/Node_Modules/x", "proj/lib",
          "py/zelkor.egg-info/x", "big/scratch/deep", "big/kept", "home/me/tmp/a", "home/me/docs"})
        tree.dir(dir);
    test::FakeDrives drives;
    // h: lies inside c:, so home/me/tmp has to vanish twice, as c:\home\me\tmp and as h:\tmp.
    drives.roots = {{'c', QByteArray::fromStdString(tree.root())},
                    {'h', QByteArray::fromStdString(tree.at("home/me"))}};
    const std::vector<DirTreeRoot> roots = {
        {"c:\\", QByteArray::fromStdString(tree.root())},
        {"h:\\", QByteArray::fromStdString(tree.at("home/me"))}};
    const SkipList skip(
        QStringLiteral("node_modules; *.EGG-INFO ;C:\\big\\scratch\\;c:\\BIG\\kept;") +
            QString::fromStdString(tree.at("home/me/tmp")) +
            QStringLiteral(";c:\\missing\\dir;x:\\no\\drive"),
        drives);
    for (unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        std::vector<std::string> paths = walked(roots, skip, workers);
        // The order of siblings depends on the file system, so the paths are sorted before they
        // meet a fixed list.
        std::sort(paths.begin(), paths.end());
        EXPECT_THAT(
            paths, ElementsAreArray(std::vector<std::string>{
                       "c:\\big", "c:\\big\\kept", "c:\\home", "c:\\home\\me", "c:\\home\\me\\docs",
                       "c:\\proj", "c:\\proj\\lib", "c:\\proj\\src", "c:\\py", "h:\\docs"}));
    }
    // Without a list the walk is the whole tree.
    EXPECT_EQ(walked(roots, SkipList(), 2).size(), 23u);
}

}  // namespace
}  // namespace zelkor
