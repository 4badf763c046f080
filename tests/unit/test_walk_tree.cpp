/*
 * Runs DirTree over directories on disk and checks which ones it lists and in what order. The
 * walked() helpers build a tree from its roots, walk it and copy the paths out; the tests compare
 * these with hand-written lists, a readdir walk or GNU find. Worker counts and descriptor budgets
 * vary, since neither may change the result. Tests that need special rights, or a tree that holds
 * still, skip themselves where they cannot have that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TreeFixture.h"
#include "database/DirTree.h"

namespace zelkor {
namespace {

using test::TreeFixture;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

// The paths are copied into strings while the tree still exists, because forEachPath hands out
// views. logged, if given, receives the tree's own count, to be compared with the number of paths.
std::vector<std::string> walked(std::vector<DirTreeRoot> roots, unsigned workers,
                                std::size_t openPerWorker = 0, std::uint64_t* logged = nullptr) {
    DirTree tree(std::move(roots));
    tree.walk(workers, openPerWorker);
    std::vector<std::string> paths;
    tree.forEachPath([&](std::string_view path) { paths.emplace_back(path); });
    if (logged)
        *logged = tree.dirsLogged();
    return paths;
}

std::vector<std::string> walkedOne(const std::string& native, unsigned workers,
                                   std::size_t openPerWorker = 0) {
    return walked({DirTreeRoot{"c:\\", QByteArray::fromStdString(native)}}, workers, openPerWorker);
}

// Every kind of entry the walk must keep or leave out.
class WalkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tree.dir("a/a1/deep");
        tree.dir("a/a2");
        tree.file("a/file.txt");
        // Following this link would lead back to the root and round again without end.
        tree.link("..", "a/loop");
        tree.dir("b,c/x");
        // Names with a double quote, a backslash, a carriage return or a newline are left out, and
        // so are inside and below, although their own names are ordinary.
        tree.dir("q\"uote/inside");
        tree.dir("back\\slash/below");
        tree.dir("cr\rname");
        tree.dir("nl\nname");
        tree.dir(
            "\xc3\x9c"
            "bersicht/Stra\xc3\x9f"
            "e");
        tree.dir(".hidden/h1");
        tree.file(".dotfile");
        tree.file("plain.txt");
        for (int i = 1; i <= 45; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "many/s%02d", i);
            tree.dir(name);
        }
        tree.link("a", "link");
        tree.link("nowhere", "dangling");
        // secret has to be made before its parent is locked. locked itself is still listed,
        // because its name is read from the root; secret is not.
        tree.dir("locked/secret");
        tree.lock("locked");
    }

    // Ten paths by hand and 45 from the loop, 55 in all. Links, files and hidden names are absent,
    // whereas the comma and the non-ASCII names stay.
    std::vector<std::string> expectedSet() const {
        std::vector<std::string> out = {"c:\\a",
                                        "c:\\a\\a1",
                                        "c:\\a\\a1\\deep",
                                        "c:\\a\\a2",
                                        "c:\\b,c",
                                        "c:\\b,c\\x",
                                        "c:\\\xc3\x9c"
                                        "bersicht",
                                        "c:\\\xc3\x9c"
                                        "bersicht\\Stra\xc3\x9f"
                                        "e",
                                        "c:\\locked",
                                        "c:\\many"};
        for (int i = 1; i <= 45; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "c:\\many\\s%02d", i);
            out.push_back(name);
        }
        return out;
    }

    TreeFixture tree;
};

TEST_F(WalkFixture, KeepsVisibleStorableDirectoriesInReaddirPreorder) {
    // A process that may read directories whatever their mode would see into locked and list
    // secret, so the test runs without that right or not at all.
    test::WithoutReadOverride unreadable;
    if (!unreadable.active())
        GTEST_SKIP() << "cannot make a directory unreadable here";
    for (unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        std::uint64_t logged = 0;
        auto paths = walked({DirTreeRoot{"c:\\", QByteArray::fromStdString(tree.root())}}, workers,
                            0, &logged);
        // The hand-written set settles which directories belong; the readdir walk settles their
        // order, which can differ between file systems.
        EXPECT_THAT(paths, UnorderedElementsAreArray(expectedSet()));
        EXPECT_THAT(paths, ElementsAreArray(test::readdirPreorder(tree.root(), "c:\\")));
        EXPECT_EQ(logged, paths.size());
    }
}

TEST_F(WalkFixture, SameListForAnyWorkerCountAndDescriptorBudget) {
    auto one = walkedOne(tree.root(), 1);
    EXPECT_EQ(walkedOne(tree.root(), 8), one);
    // With one descriptor per worker, deeper directories are reached again from their anchor.
    EXPECT_EQ(walkedOne(tree.root(), 1, 1), one);
    EXPECT_EQ(walkedOne(tree.root(), 3, 1), one);
}

TEST(Walk, ListsADirectoryOfManyReadsWhole) {
    // Names of many lengths, some near the longest, so that reads end at every kind of place.
    TreeFixture tree;
    // There are 1 to 250 letters and up to four digits, so the longest name has 254 bytes, one
    // under Linux's usual limit of 255. For i = 27, 999 % 250 is 249, which gives 250 letters b
    // and then 27. The index also keeps the names distinct.
    for (int i = 0; i < 3000; ++i)
        tree.dir("wide/" + std::string(1 + (i * 37) % 250, char('a' + i % 26)) + std::to_string(i));
    tree.dir("wide/3000/below");
    auto paths = walkedOne(tree.root(), 4);
    // wide, its 3000 generated children, 3000 and below make 3003.
    EXPECT_EQ(paths.size(), 3003u);
    EXPECT_THAT(paths, ElementsAreArray(test::readdirPreorder(tree.root(), "c:\\")));
}

TEST(Walk, RootsInOrderWithTheirOwnPrefix) {
    TreeFixture tree;
    tree.dir("c/one");
    tree.dir("d/two/three");
    // The empty native path and the missing directory add nothing and do not stop the roots after
    // them. The folder c is walked twice, once under each prefix.
    auto paths = walked({DirTreeRoot{"c:\\", QByteArray::fromStdString(tree.at("c"))},
                         DirTreeRoot{"x:\\", QByteArray()},
                         DirTreeRoot{"D:\\", QByteArray::fromStdString(tree.at("missing"))},
                         DirTreeRoot{"D:\\", QByteArray::fromStdString(tree.at("d"))},
                         DirTreeRoot{"c:\\sub\\", QByteArray::fromStdString(tree.at("c"))}},
                        3);
    EXPECT_THAT(paths, ElementsAreArray(std::vector<std::string>{
                           "c:\\one", "D:\\two", "D:\\two\\three", "c:\\sub\\one"}));
}

TEST(Walk, DeepTreeNeedsNoStackNorDescriptorPerLevel) {
    // Every level holds a leaf beside the next level, so every level stays open until both are
    // done: with four descriptors per worker, the deeper levels are opened again from above.
    TreeFixture tree;
    std::string path;
    std::set<std::string> expected;
    std::string shown = "c:";
    for (int level = 0; level < 120; ++level) {
        path += (level ? "/" : "") + std::string("level");
        shown += "\\level";
        tree.dir(path + "/leaf");
        expected.insert(shown);
        expected.insert(shown + "\\leaf");
    }
    auto paths = walkedOne(tree.root(), 2, 4);
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), expected);
    // The set would hide a directory listed twice after being opened again; the size shows it.
    EXPECT_EQ(paths.size(), expected.size());
    EXPECT_EQ(paths, test::readdirPreorder(tree.root(), "c:\\"));
}

// Mount points are listed but not entered, bind mounts of the same file system included.
TEST(Walk, DoesNotEnterOtherMounts) {
    TreeFixture tree;
    tree.dir("top/mnt");
    tree.dir("top/bind");
    tree.dir("top/plain/under");
    // Making the mounts private keeps those made below from spreading to the namespace the process
    // came from.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    ASSERT_EQ(mount("tmpfs", tree.at("top/mnt").c_str(), "tmpfs", 0, nullptr), 0);
    tree.dir("top/mnt/inside");
    ASSERT_EQ(
        mount(tree.at("top/plain").c_str(), tree.at("top/bind").c_str(), nullptr, MS_BIND, nullptr),
        0);
    auto paths = walkedOne(tree.at("top"), 2);
    umount(tree.at("top/bind").c_str());
    umount(tree.at("top/mnt").c_str());
    EXPECT_THAT(paths, UnorderedElementsAreArray(std::vector<std::string>{
                           "c:\\mnt", "c:\\bind", "c:\\plain", "c:\\plain\\under"}));
}

// Counts files, hidden names and the . and .. entries as well; a directory that cannot be opened
// counts as 0.
std::size_t entryCount(const std::string& native) {
    std::size_t count = 0;
    if (DIR* d = opendir(native.c_str())) {
        while (readdir(d)) ++count;
        closedir(d);
    }
    return count;
}

// GNU find's walk of a real tree, hidden names pruned: the same set, and the same order
// wherever find reads a directory unsorted (it sorts very large ones by inode).
TEST(Walk, MatchesFindOnARealTree) {
    const std::string root = "/usr/share";
    auto findDirectories = [&] {
        // -print0 ends each path with a zero byte, since a name may hold a newline; -mindepth 1
        // leaves out the root, which the walk does not list either.
        std::string command =
            "find " + root + " -xdev -mindepth 1 -name '.*' -prune -o -type d -print0";
        std::vector<std::string> found;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return found;
        std::string current;
        for (int c; (c = fgetc(pipe)) != EOF;) {
            if (c != 0) {
                current += static_cast<char>(c);
                continue;
            }
            // Names a data-file line cannot hold are left out with everything below them.
            std::string shown = "c:" + current.substr(root.size());
            // Cleared before the test below, whose continue would otherwise carry this path into
            // the next one.
            current.clear();
            if (shown.find_first_of("\"\\\r\n") != std::string::npos)
                continue;
            // Has to follow the test for backslashes, which would otherwise reject the separators
            // made here. /usr/share/doc/x became c:/doc/x above and now turns into c:\doc\x.
            std::replace(shown.begin(), shown.end(), '/', '\\');
            found.push_back(shown);
        }
        pclose(pipe);
        return found;
    };
    // A package installed meanwhile changes the tree: compared only when find saw the same
    // tree before and after the walks.
    std::vector<std::string> found, paths, onOneWorker;
    bool steady = false;
    for (int attempt = 0; attempt < 3 && !steady; ++attempt) {
        found = findDirectories();
        paths = walkedOne(root, DirTree::defaultWorkers());
        onOneWorker = walkedOne(root, 1);
        steady = findDirectories() == found;
    }
    if (!steady)
        GTEST_SKIP() << root << " kept changing during the walks";
    ASSERT_GT(found.size(), 100u);
    EXPECT_THAT(paths, UnorderedElementsAreArray(found));
    // Children of each directory, in the order each walk gave them.
    auto byParent = [](const std::vector<std::string>& list) {
        // c:\doc\x goes under c:\doc, and c:\doc under c:, which stands for the root.
        std::map<std::string, std::vector<std::string>> children;
        for (const std::string& path : list)
            children[path.substr(0, path.rfind('\\'))].push_back(path);
        return children;
    };
    auto ours = byParent(paths);
    auto theirs = byParent(found);
    for (const auto& [parent, kids] : ours) {
        // Turns c:\doc back into /usr/share/doc; c: alone gives /usr/share.
        std::string native = root + parent.substr(2);
        std::replace(native.begin(), native.end(), '\\', '/');
        if (entryCount(native) < 10000) {
            EXPECT_EQ(kids, theirs[parent]) << parent;
        }
    }
    // Both lists come from DirTree, so the whole order is compared, very large directories
    // included.
    EXPECT_EQ(paths, onOneWorker);
}

}  // namespace
}  // namespace zelkor
