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
        qputenv("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(zelkor::programFolder(), c.expected) << c.xdgConfigHome.constData();
        EXPECT_TRUE(QDir(c.expected).exists());
    }
    EXPECT_EQ(zelkor::inProgramFolder("x.ini"), home.path() + "/.config/zelkor/x.ini");
    EXPECT_EQ(zelkor::inProgramFolder("/abs/x.ini"), "/abs/x.ini");
    EXPECT_EQ(zelkor::inProgramFolder("sub/x.ini"), "sub/x.ini");
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(AppVersion, IsTheProgramsVersion) {
    EXPECT_EQ(zelkor::appVersion(), "2.5.22");
}

}  // namespace
