#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "PathListBuilder.h"
#include "database/WatchChoice.h"
#include "database/WatchSet.h"

namespace zelkor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(WatchBudget, AQuarterOfTheUsersLimitAndNoMoreThanWatchLimit) {
    const struct {
        std::size_t maxUserWatches;
        const char* watchLimit;
        std::size_t budget;
    } cases[] = {
        {206309, "", 51577},       {206309, "1000", 1000}, {206309, " 500 ", 500},
        {206309, "999999", 51577}, {206309, "0", 51577},   {206309, "-5", 51577},
        {206309, "many", 51577},   {0, "", 2048},          {8192, "100", 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(watchBudget(c.maxUserWatches, QString::fromLatin1(c.watchLimit)), c.budget)
            << c.maxUserWatches << " \"" << c.watchLimit << '"';
}

std::vector<std::string> strings(const std::vector<QByteArray>& paths) {
    std::vector<std::string> out;
    for (const QByteArray& p : paths) out.push_back(p.toStdString());
    return out;
}

// Roots first, then what changed lately, then breadth first over the drives asked for, each
// level in list order; never more than the budget, each directory once.
TEST(ChooseWatched, RootsThenRecentThenShallowestFirst) {
    const auto list = test::makePathList({"c:\\a", "c:\\a\\a1", "c:\\a\\a1\\deep", "c:\\a\\a2",
                                          "d:\\elsewhere", "C:\\b", "c:\\b\\b1", "e:\\x"});
    const std::vector<QByteArray> roots = {"c:\\", "e:\\"};
    EXPECT_THAT(strings(chooseWatched(*list, roots, {}, 100)),
                ElementsAre("c:\\", "e:\\", "c:\\a", "C:\\b", "e:\\x", "c:\\a\\a1", "c:\\a\\a2",
                            "c:\\b\\b1", "c:\\a\\a1\\deep"));
    EXPECT_THAT(strings(chooseWatched(*list, roots, {"c:\\a\\a1\\deep", "c:\\"}, 5)),
                ElementsAre("c:\\", "e:\\", "c:\\a\\a1\\deep", "c:\\a", "C:\\b"));
    EXPECT_THAT(strings(chooseWatched(*list, roots, {}, 6)),
                ElementsAre("c:\\", "e:\\", "c:\\a", "C:\\b", "e:\\x", "c:\\a\\a1"));
    EXPECT_THAT(strings(chooseWatched(*list, roots, {}, 1)), ElementsAre("c:\\"));
    EXPECT_THAT(chooseWatched(*list, roots, {}, 0), IsEmpty());
    EXPECT_THAT(chooseWatched(*list, {}, {}, 100), IsEmpty());
}

// Watches as a kernel gives them: numbered, one number per directory, a limit of its own.
class FakePort : public WatchPort {
public:
    int add(const QByteArray& path) override {
        const std::string dir = sameDirectory.count(path.toStdString())
                                    ? sameDirectory.at(path.toStdString())
                                    : path.toStdString();
        if (refused.count(dir) || (limit && byDir.size() >= limit && !byDir.count(dir)))
            return -1;
        auto [it, added] = byDir.emplace(dir, next);
        if (added)
            ++next;
        return it->second;
    }
    void remove(int watch) override {
        for (auto it = byDir.begin(); it != byDir.end(); ++it)
            if (it->second == watch) {
                byDir.erase(it);
                ++removes;
                return;
            }
        ADD_FAILURE() << "removed watch " << watch << " twice or never added";
    }
    std::set<std::string> dirs() const {
        std::set<std::string> out;
        for (const auto& [dir, watch] : byDir) out.insert(dir);
        return out;
    }
    int watchOf(const std::string& dir) const { return byDir.at(dir); }

    std::map<std::string, int> byDir;
    std::map<std::string, std::string> sameDirectory;  // another path of a directory
    std::set<std::string> refused;
    std::size_t limit = 0;
    int next = 1;
    int removes = 0;
};

TEST(WatchSet, FollowsTheWantedListWithinTheBudget) {
    FakePort port;
    WatchSet set(port);
    set.setBudget(3);
    set.follow({"c:\\", "c:\\a", "c:\\b", "c:\\c"});
    EXPECT_TRUE(set.pending());
    EXPECT_EQ(set.addSome(2), 0u);
    EXPECT_EQ(set.held(), 2u);
    EXPECT_EQ(set.addSome(100), 0u);
    EXPECT_FALSE(set.pending());
    EXPECT_EQ(port.dirs(), (std::set<std::string>{"c:\\", "c:\\a", "c:\\b"}));

    // A new list: what it lacks goes first, so the budget holds at every step.
    set.follow({"c:\\", "c:\\x", "c:\\b"});
    EXPECT_EQ(port.dirs(), (std::set<std::string>{"c:\\", "c:\\b"}));
    port.refused = {"c:\\x"};
    EXPECT_EQ(set.addSome(100), 1u) << "a refused watch is told";
    EXPECT_EQ(set.held(), 2u);

    set.clear();
    EXPECT_THAT(port.dirs(), IsEmpty());
    EXPECT_EQ(set.held(), 0u);
}

// A change moves watches to where it happened: the new directory is watched at once, at the
// cost of the least wanted watch, and the changed directories lead the next choice.
TEST(WatchSet, MovesWatchesToDirectoriesSeenChanging) {
    FakePort port;
    WatchSet set(port);
    set.setBudget(3);
    set.follow({"c:\\", "c:\\a", "c:\\b"});
    set.addSome(100);
    const QByteArray made = "new";
    EXPECT_TRUE(set.sawChange(port.watchOf("c:\\b"), &made, nullptr));
    EXPECT_EQ(port.dirs(), (std::set<std::string>{"c:\\", "c:\\b", "c:\\b\\new"}));
    EXPECT_EQ(set.held(), 3u);
    const QByteArray deeper = "deeper";
    EXPECT_TRUE(set.sawChange(port.watchOf("c:\\b\\new"), &deeper, nullptr));
    EXPECT_EQ(port.dirs(), (std::set<std::string>{"c:\\b", "c:\\b\\new", "c:\\b\\new\\deeper"}));
    EXPECT_THAT(strings(set.recent()), ElementsAre("c:\\b\\new", "c:\\b"));
    set.follow({"c:\\"});
    set.addSome(1);
    EXPECT_TRUE(set.sawChange(port.watchOf("c:\\"), &made, nullptr));
    EXPECT_TRUE(set.watches("c:\\new")) << "below a root";

    // Removed: its watch goes at once; the system's word that it ended is taken too.
    set.follow({"c:\\b", "c:\\b\\new", "c:\\b\\new\\deeper"});
    set.addSome(3);
    const QByteArray gone = "deeper";
    set.sawChange(port.watchOf("c:\\b\\new"), nullptr, &gone);
    EXPECT_FALSE(set.watches("c:\\b\\new\\deeper"));
    const int newWatch = port.watchOf("c:\\b\\new");
    port.byDir.erase("c:\\b\\new");
    set.ended(newWatch);
    EXPECT_FALSE(set.watches("c:\\b\\new"));
    EXPECT_EQ(set.held(), 1u);
    // A change a watch no longer stands for is no harm.
    EXPECT_TRUE(set.sawChange(newWatch, &made, nullptr));

    // A budget of nothing watches nothing.
    set.clear();
    set.setBudget(0);
    set.follow({"c:\\"});
    set.addSome(100);
    EXPECT_EQ(set.held(), 0u);
}

// A directory reached by two paths (a drive's root that is a folder of another drive) is one
// watch; it is let go when neither path wants it any more.
TEST(WatchSet, OneDirectoryByTwoPathsIsOneWatch) {
    FakePort port;
    port.sameDirectory = {{"h:\\", "c:\\home\\me"}};
    WatchSet set(port);
    set.setBudget(3);
    set.follow({"c:\\", "h:\\", "c:\\home\\me", "c:\\home"});
    set.addSome(100);
    EXPECT_EQ(set.held(), 3u);
    EXPECT_TRUE(set.watches("h:\\") && set.watches("c:\\home\\me"));
    set.follow({"c:\\", "h:\\"});
    EXPECT_EQ(port.dirs(), (std::set<std::string>{"c:\\", "c:\\home\\me"}));
    EXPECT_EQ(set.held(), 2u);
    set.follow({"c:\\"});
    EXPECT_EQ(port.dirs(), (std::set<std::string>{"c:\\"}));
}

}  // namespace
}  // namespace zelkor
