#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TreeFixture.h"
#include "WithoutOpenat2.h"
#include "database/DirTree.h"

namespace zelkor {
namespace {

using test::TreeFixture;
using test::withoutOpenat2;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

std::vector<std::string> walked(const std::string& native, unsigned workers,
                                std::size_t openPerWorker = 0) {
    DirTree tree({DirTreeRoot{"c:\\", QByteArray::fromStdString(native)}});
    tree.walk(workers, openPerWorker);
    std::vector<std::string> paths;
    tree.forEachPath([&](std::string_view path) { paths.emplace_back(path); });
    return paths;
}

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 10,000 levels, far beyond the longest path the system takes whole, and 200,000 directories in
// one: the walk neither recurses nor holds a descriptor per level, and keeps names, not paths.
TEST(HostileTrees, TenThousandLevelsAndTwoHundredThousandSideBySide) {
    TreeFixture tree(true);
    tree.chain("deep", 10000);
    tree.wide("wide", 200000);
    const long before = peakResidentKb();
    DirTree walk({DirTreeRoot{"c:\\", QByteArray::fromStdString(tree.root())}});
    walk.walk(DirTree::defaultWorkers());
    // The walk's own growth, before the test spells out every path.
    RecordProperty("walk_peak_resident_growth_kb", std::to_string(peakResidentKb() - before));
    const std::uint64_t logged = walk.dirsLogged();
    std::vector<std::string> paths;
    walk.forEachPath([&](std::string_view path) { paths.emplace_back(path); });

    ASSERT_EQ(paths.size(), 1u + 10000u + 1u + 200000u);
    EXPECT_EQ(logged, paths.size());
    std::string deepest = "c:\\deep";
    for (int level = 0; level < 10000; ++level) deepest += "\\d";
    std::set<std::string> wide;
    std::size_t deepCount = 0;
    for (const std::string& path : paths) {
        if (path.rfind("c:\\deep", 0) == 0) {
            EXPECT_EQ(deepest.compare(0, path.size(), path), 0);
            ++deepCount;
        } else if (path.rfind("c:\\wide\\", 0) == 0) {
            wide.insert(path.substr(8));
        }
    }
    EXPECT_EQ(deepCount, 10001u);
    EXPECT_EQ(wide.size(), 200000u);
    EXPECT_TRUE(std::find(paths.begin(), paths.end(), deepest) != paths.end());
    EXPECT_EQ(walked(tree.root(), 1), paths);
}

// Every level holds a leaf beside the next level, listed before or after it (the names differ
// per level, so hashed listings mix both), so with few descriptors the walk must open deep
// levels again.
TEST(HostileTrees, ADeepCombWithFewDescriptors) {
    TreeFixture tree(true);
    std::string relative = "comb";
    tree.dir(relative);
    int fd = open(tree.at(relative).c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < 3000 && fd >= 0; ++level) {
        const std::string leaf = "leaf" + std::to_string(level);
        const std::string next = "next" + std::to_string(level);
        if (level % 2)
            mkdirat(fd, leaf.c_str(), 0755);
        mkdirat(fd, next.c_str(), 0755);
        if (level % 2 == 0)
            mkdirat(fd, leaf.c_str(), 0755);
        int below = openat(fd, next.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = below;
    }
    close(fd);
    const auto paths = walked(tree.root(), 1, 4);
    EXPECT_EQ(paths.size(), 1u + 2 * 3000u);
    EXPECT_EQ(walked(tree.root(), 4), paths);
}

// A name may hold every byte but '/' and NUL. Names are kept as bytes; those a data-file line
// cannot hold are passed over with what lies below them.
TEST(HostileTrees, NamesWithEveryByteValue) {
    TreeFixture tree;
    std::vector<std::string> expected;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == '/')
            continue;
        const std::string name = "n" + std::string(1, static_cast<char>(byte)) + "x";
        tree.dir(name + "/below");
        if (std::string("\"\\\r\n").find(static_cast<char>(byte)) != std::string::npos)
            continue;
        expected.push_back("c:\\" + name);
        expected.push_back("c:\\" + name + "\\below");
    }
    std::string high;
    for (int byte = 128; byte < 256; ++byte) high += static_cast<char>(byte);
    tree.dir(high);
    expected.push_back("c:\\" + high);
    EXPECT_THAT(walked(tree.root(), 4), UnorderedElementsAreArray(expected));
}

// Links that lead back up, to themselves, to each other or to the root are never followed, and a
// bind mount of an ancestor below itself, a loop the links cannot make, is never entered.
TEST(HostileTrees, LoopsOfLinksAndOfABindMount) {
    TreeFixture tree;
    tree.dir("top/a/b");
    tree.dir("top/loop");
    tree.link("..", "top/a/b/up");
    tree.link("self", "top/a/self");
    tree.link("other", "top/a/one");
    tree.link("one", "top/a/other");
    tree.link("/", "top/a/root");
    const std::vector<std::string> expected{"c:\\a", "c:\\a\\b", "c:\\loop"};
    EXPECT_THAT(walked(tree.at("top"), 2), UnorderedElementsAreArray(expected));
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace here for the bind mount";
    ASSERT_EQ(mount(tree.at("top").c_str(), tree.at("top/loop").c_str(), nullptr, MS_BIND, nullptr),
              0);
    const auto paths = walked(tree.at("top"), 2);
    std::vector<std::string> pathsWithoutOpenat2;
    withoutOpenat2([&] { pathsWithoutOpenat2 = walked(tree.at("top"), 1); });
    umount(tree.at("top/loop").c_str());
    EXPECT_THAT(paths, UnorderedElementsAreArray(expected));
    EXPECT_THAT(pathsWithoutOpenat2, UnorderedElementsAreArray(expected));
}

// FIFOs, sockets and device nodes are no directories, and listing never opens them, so a FIFO
// without a writer cannot hold the walk up.
TEST(HostileTrees, FifosSocketsAndDevicesAreNotDirectories) {
    TreeFixture tree;
    tree.dir("d/inner");
    ASSERT_EQ(mkfifo(tree.at("d/fifo").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = tree.at("d/socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    mknod(tree.at("d/null").c_str(), S_IFCHR | 0666, makedev(1, 3));  // where allowed
    EXPECT_THAT(walked(tree.root(), 2),
                ElementsAreArray(std::vector<std::string>{"c:\\d", "c:\\d\\inner"}));
    close(sock);
}

// Without read permission a directory is listed but adds nothing below it; without execute
// permission its subdirectories are listed but cannot be entered.
TEST(HostileTrees, DirectoriesWithoutReadOrExecutePermission) {
    TreeFixture tree;
    tree.dir("noread/child/grandchild");
    tree.dir("nosearch/child/grandchild");
    tree.dir("nothing/child");
    tree.setMode("noread", 0311);
    tree.setMode("nosearch", 0644);
    tree.setMode("nothing", 0);
    test::WithoutReadOverride unreadable;
    if (!unreadable.active())
        GTEST_SKIP() << "cannot make a directory unreadable here";
    EXPECT_THAT(walked(tree.root(), 2),
                UnorderedElementsAreArray(std::vector<std::string>{
                    "c:\\noread", "c:\\nosearch", "c:\\nosearch\\child", "c:\\nothing"}));
}

// While walks run, a directory keeps disappearing and coming back as a symbolic link to a
// folder outside: every walk ends, and none goes through the link.
TEST(HostileTrees, ADirectoryVanishesOrBecomesALinkDuringTheWalk) {
    TreeFixture tree;
    tree.dir("top/victim/sub/deeper");
    for (int i = 0; i < 50; ++i) tree.dir("top/victim/sub/deeper/w" + std::to_string(i));
    tree.dir("top/other");
    tree.dir("outside/secret");
    const std::string victim = tree.at("top/victim");
    const std::string parked = tree.at("parked");
    std::atomic<bool> stop{false};
    std::thread mutator([&] {
        const std::string target = tree.at("outside");
        while (!stop.load()) {
            rename(victim.c_str(), parked.c_str());
            // The race is the point: a step that loses it simply fails.
            (void)!symlink(target.c_str(), victim.c_str());
            unlink(victim.c_str());
            rename(parked.c_str(), victim.c_str());
        }
    });
    int walks = 0;
    for (; walks < 200; ++walks) {
        for (const std::string& path : walked(tree.at("top"), walks % 2 ? 1 : 4, 2)) {
            EXPECT_EQ(path.find("secret"), std::string::npos) << path;
            EXPECT_TRUE(path == "c:\\other" || path.rfind("c:\\victim", 0) == 0) << path;
        }
    }
    stop = true;
    mutator.join();
    EXPECT_EQ(walks, 200);
}

}  // namespace
}  // namespace zelkor
