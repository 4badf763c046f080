/*
 * Checks where data, notices and cache files end up once the XDG folders replace the single
 * program folder under CONFIG. A Home comes first in each test, because it sets the process-wide
 * environment variables that decide where the tested functions look. Asking for a path is also
 * what moves the file, so a test puts the old files in place, makes the call and only then looks
 * at both places.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FileContents.h"
#include "platform/FormerPlaces.h"
#include "platform/ProgramFolder.h"

namespace {

using zelkor::settledDataFile;
using zelkor::test::contents;

// A home with the program folder of old and the XDG folders of now.
struct Home {
    // The variables are process-wide, so two Homes must not overlap: the later one would redirect
    // the earlier, and whichever ends first would unset them for both.
    Home() {
        for (const char* kind : {"CONFIG", "DATA", "CACHE", "STATE"})
            qputenv(QByteArray("XDG_") + kind + "_HOME", QFile::encodeName(path(kind)));
    }
    ~Home() {
        for (const char* kind : {"CONFIG", "DATA", "CACHE", "STATE"})
            qunsetenv(QByteArray("XDG_") + kind + "_HOME");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString former() const { return path("CONFIG/zelkor/dir.dat"); }
    QString now() const { return path("DATA/zelkor/dir.dat"); }
    // Makes the parent folders first, since opening a file for writing does not create them.
    static void put(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).path());
        zelkor::test::put(file, bytes);
    }
    // Built before the constructor's body and removed after the destructor's, so path() works in
    // both although it is declared last.
    QTemporaryDir dir;
};

TEST(FormerPlaces, TheDefaultDataFileMovesToTheDataFolderAndNothingIsLost) {
    // Named serves both as the path handed in and as the path expected back, which pathOf turns
    // into a string for the current Home.
    enum Named { Former, Now, Users, Empty };
    struct Case {
        const char* what;
        bool formerThere, nowThere;
        Named named;
        Named place;
        QByteArray atFormer, atNow;  // after
    } cases[] = {
        {"moved, named at its old place", true, false, Former, Now, "<missing>", "old"},
        {"moved, the default named", true, false, Now, Now, "<missing>", "old"},
        {"both there: neither touched", true, true, Former, Now, "old", "new"},
        {"none yet: built at the new place", false, false, Former, Now, "<missing>", "<missing>"},
        {"a file the user named", true, false, Users, Users, "old", "<missing>"},
        {"an empty DataFile names none", true, false, Empty, Empty, "old", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Home for each case, so no file moved by one row is seen by the next.
        Home home;
        const QString users = home.path("mine/dir.dat");
        auto pathOf = [&](Named n) {
            return n == Former ? home.former() : n == Now ? home.now() : n == Users ? users : "";
        };
        if (c.formerThere) {
            Home::put(home.former(), "old");
            Home::put(home.former() + ".ranks", "ranks");
        }
        if (c.nowThere)
            Home::put(home.now(), "new");
        // This call does the move, so the checks on the files must follow it. In the second row
        // the new place is named while only the old file exists, and "old" still ends up there.
        EXPECT_EQ(settledDataFile(pathOf(c.named)), pathOf(c.place));
        EXPECT_EQ(contents(home.former()), c.atFormer);
        EXPECT_EQ(contents(home.now()), c.atNow);
        // The old ranks cache goes once its data file is no more beside it.
        EXPECT_EQ(QFile::exists(home.former() + ".ranks"), c.atFormer == "old");
    }
}

TEST(FormerPlaces, ADataFileThatCannotBeMovedIsUsedWhereItIs) {
    Home home;
    Home::put(home.former(), "old");
    // A plain file named DATA makes it impossible to create DATA/zelkor, so the move must fail.
    // Even when the new place is named, the old path comes back, because that is where the data
    // still is.
    Home::put(home.path("DATA"), "a file where the data folder would be");
    EXPECT_EQ(settledDataFile(home.former()), home.former());
    EXPECT_EQ(settledDataFile(home.now()), home.former());
    EXPECT_EQ(contents(home.former()), "old");
}

TEST(FormerPlaces, TheNoticesMoveToTheStateFolder) {
    Home home;
    Home::put(home.path("CONFIG/zelkor/notices.ini"), "[Shown]\n");
    EXPECT_EQ(zelkor::noticesFile(), home.path("STATE/zelkor/notices.ini"));
    EXPECT_EQ(contents(home.path("STATE/zelkor/notices.ini")), "[Shown]\n");
    EXPECT_FALSE(QFile::exists(home.path("CONFIG/zelkor/notices.ini")));
}

TEST(CacheFiles, TwoDataFilesOfOneNameNeverShareACache) {
    Home home;
    const QString a = zelkor::cacheFileOf("/a/dir.dat", u".ranks");
    const QString b = zelkor::cacheFileOf("/b/dir.dat", u".ranks");
    EXPECT_NE(a, b);
    for (const QString& file : {a, b}) {
        EXPECT_TRUE(file.startsWith(home.path("CACHE/zelkor/dir.dat-"))) << file.toStdString();
        EXPECT_TRUE(file.endsWith(".ranks")) << file.toStdString();
    }
    // The path is cleaned before it is turned into a name: "/a/./x/../dir.dat" and "/a/dir.dat"
    // are one data file and must share one cache.
    EXPECT_EQ(zelkor::cacheFileOf("/a/./x/../dir.dat", u".ranks"), a);
    // Without ".walk" (5 characters) and ".ranks" (6) the names are equal, so the part after
    // "dir.dat-" depends on the data file and not on the kind of cache.
    EXPECT_EQ(zelkor::cacheFileOf("/a/dir.dat", u".walk").chopped(5), a.chopped(6));
    EXPECT_TRUE(QDir(home.path("CACHE/zelkor")).exists());
}

}  // namespace
