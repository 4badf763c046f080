/*
 * Tests how the settings file becomes a MemorySettings, and how the stored drive letters select
 * from the drives present. The fixture writes an INI file into a temporary folder, and read()
 * passes it on with a fixed program folder and drive list, so the results do not depend on the
 * machine. The drive selection is then tested on its own, without a file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/DriveSelection.h"
#include "settings/SettingsFile.h"

using zelkor::Option;

namespace {

const QStringList kDriveList{"c: [/]", "d: [/home]", "e: [/media/USB]"};

class SettingsFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.path() + QStringLiteral("/Zelkor!.ini"); }
    void put(const QByteArray& text) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    zelkor::MemorySettings read() {
        // The folder is used only to form the default data file path in these tests; it need not
        // exist.
        return zelkor::readSettingsFile(path(), QStringLiteral("/home/Me/.config/zelkor"),
                                        kDriveList);
    }
    QTemporaryDir dir;
};

TEST_F(SettingsFileTest, WithoutAFileEveryDefaultApplies) {
    zelkor::MemorySettings settings = read();
    EXPECT_EQ(settings.dataFile(), "/home/Me/.config/zelkor/dir.dat");  // keeps its case
    EXPECT_EQ(settings.customFileManagerPath(), "");
    for (Option on : {Option::SystemTray, Option::UseExplorer}) EXPECT_TRUE(settings.isOn(on));
    for (Option off : {Option::HideOnOpen, Option::StrictMatch, Option::AbsoluteMatch,
                       Option::FileManager, Option::ClearAfterLaunch, Option::AlwaysOnTop,
                       Option::TitleBar, Option::OpenAsRoot, Option::OptionString})
        EXPECT_FALSE(settings.isOn(off));
    EXPECT_TRUE(settings.selectedDrives().isEmpty());
}

TEST_F(SettingsFileTest, ReadsStoredValues) {
    // Only the word "true", in any case, turns an option on: "1", "yes", "-1" and an empty value
    // all leave it off. SystemTray is on by default, so its False shows that a stored value
    // overrides the default.
    put("[config]\n"
        "datafile=/data/My Dirs.dat\n"
        "CustomFileManagerPath=/usr/bin/Thunar --x\n"
        "HideOnOpen=tRuE\n"
        "StrictMatch=1\n"
        "AbsoluteMatch=yes\n"
        "FileManager=-1\n"
        "ClearAfterLaunch=\n"
        "SystemTray=False\n"
        "UseExplorer=TRUE\n"
        "Drives=c,e\n");
    zelkor::MemorySettings settings = read();
    EXPECT_EQ(settings.dataFile(), "/data/My Dirs.dat");
    EXPECT_EQ(settings.customFileManagerPath(), "/usr/bin/Thunar --x");
    EXPECT_TRUE(settings.isOn(Option::HideOnOpen));
    EXPECT_TRUE(settings.isOn(Option::UseExplorer));
    for (Option off : {Option::StrictMatch, Option::AbsoluteMatch, Option::FileManager,
                       Option::ClearAfterLaunch, Option::SystemTray})
        EXPECT_FALSE(settings.isOn(off));
    EXPECT_EQ(settings.selectedDrives(), (QStringList{"c: [/]", "e: [/media/USB]"}));
}

TEST_F(SettingsFileTest, AnEmptyDataFileStaysEmpty) {
    // An empty value is not a missing one: the default dir.dat applies only when the key is
    // absent.
    put("[Config]\nDataFile=\n");
    EXPECT_EQ(read().dataFile(), "");
}

// The letters are matched in one pass over the drives, each waiting for its turn. With "d,c", c:
// is passed over while d is awaited, d: is taken, and c never comes again. With "c,d,e" and no d:
// present, the wait for d also keeps e: from being selected.
TEST(DriveSelection, TakesTheStoredLettersInDriveOrder) {
    struct Case {
        const char* stored;
        QStringList driveList;
        QStringList selected;
    } cases[] = {
        {"c,d,e", kDriveList, kDriveList},
        {"C,D", kDriveList, {"c: [/]", "d: [/home]"}},
        {"d,c", kDriveList, {"d: [/home]"}},
        {"c,d,e", {"c: [/]", "e: [/media/USB]"}, {"c: [/]"}},
        {"", kDriveList, {}},
        {" ", kDriveList, {}},
        {"e", kDriveList, {"e: [/media/USB]"}},
    };
    for (const Case& c : cases) {
        zelkor::DriveSelection split = zelkor::selectDrives(c.stored, c.driveList);
        EXPECT_EQ(split.selected, c.selected) << c.stored;
        // Drives that are not selected must turn up as available, so the two lists together are as
        // long as the drive list.
        EXPECT_EQ(split.selected.size() + split.available.size(), c.driveList.size());
    }
}

}  // namespace
