/*
 * Checks which folder each kind of file gets from the XDG variables, and that asking for a folder
 * also creates it. HOME points at a temporary folder throughout, so the fallback paths can be
 * tested without touching the real home.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/ProgramFolder.h"

namespace {

TEST(ProgramFolder, IsCreatedUnderTheConfigFolder) {
    QTemporaryDir home, config;
    qputenv("HOME", QFile::encodeName(home.path()));
    struct Case {
        QByteArray xdgConfigHome;
        QString expected;
    } cases[] = {
        {QFile::encodeName(config.path()), config.path() + "/zelkor"},
        {"", home.path() + "/.config/zelkor"},
        {"relative/path", home.path() + "/.config/zelkor"},  // only an absolute one counts
    };
    for (const Case& c : cases) {
        // The variable is read again on each call, so one process can go through all the cases.
        // Empty and relative values count as not set.
        qputenv("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(zelkor::programFolder(), c.expected) << c.xdgConfigHome.constData();
        EXPECT_TRUE(QDir(c.expected).exists());
    }
    // XDG_CONFIG_HOME still holds the relative path of the last case, hence the folder under home.
    // Only a bare name is placed there: one with a slash, even the relative "sub/x.ini", comes
    // back unchanged.
    EXPECT_EQ(zelkor::inProgramFolder("x.ini"), home.path() + "/.config/zelkor/x.ini");
    EXPECT_EQ(zelkor::inProgramFolder("/abs/x.ini"), "/abs/x.ini");
    EXPECT_EQ(zelkor::inProgramFolder("sub/x.ini"), "sub/x.ini");
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(ProgramFolder, EachKindOfFileHasItsXdgFolder) {
    QTemporaryDir home, xdg;
    qputenv("HOME", QFile::encodeName(home.path()));
    struct Case {
        const char* variable;
        QString (*folder)();
        QString underHome;
    } cases[] = {
        {"XDG_DATA_HOME", zelkor::dataFolder, "/.local/share/zelkor"},
        {"XDG_CACHE_HOME", zelkor::cacheFolder, "/.cache/zelkor"},
        {"XDG_STATE_HOME", zelkor::stateFolder, "/.local/state/zelkor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // Each folder is asked for with the variable absolute, relative and unset; the last two
        // must give the same folder under home.
        qputenv(c.variable, QFile::encodeName(xdg.path()));
        EXPECT_EQ(c.folder(), xdg.path() + "/zelkor");
        qputenv(c.variable, "relative");
        EXPECT_EQ(c.folder(), home.path() + c.underHome);
        qunsetenv(c.variable);
        EXPECT_EQ(c.folder(), home.path() + c.underHome);
        EXPECT_TRUE(QDir(home.path() + c.underHome).exists());
    }
}

TEST(AppVersion, IsTheProgramsVersion) {
    EXPECT_EQ(zelkor::appVersion(), "2.5.22");
}

}  // namespace
