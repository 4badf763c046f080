/*
 * Runs a whole load and save of the settings, from the file's bytes to the controls, the drive
 * lists, the bar's place and the results size. load() fills the fixture's form and windows, and
 * WriteIni(settings()) stores the form again. A failure of either shows up as one message with a
 * "LoadIni Error: " or "WriteIni Error: " prefix and exit code 1, not as an exception. Messages,
 * exit codes and reactions pile up in a fixture, so tables that check them, and reloads of saved
 * files, use a fresh one. The rule kept throughout is that loading leaves the file unchanged and a
 * failed save leaves it as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>

#include "SettingsFixture.h"
#include "TreeFixture.h"

using namespace zelkor;

namespace {

struct LoadIniTest : ::testing::Test, test::SettingsFixture {};

TEST_F(LoadIniTest, WithoutASettingsFileEveryDefaultApplies) {
    load();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(process.ended());
    EXPECT_EQ(form.DataFile.text(), "/home/Me/.local/share/zelkor/dir.dat");  // keeps its case
    EXPECT_EQ(form.CustomFileManagerPath.text(), "");
    EXPECT_EQ(form.SkipDirectories.text(), "");
    EXPECT_EQ(form.WatchLimit.text(), "");
    for (Option on : {Option::SystemTray, Option::UseExplorer, Option::KeepFresh})
        EXPECT_TRUE(form.isOn(on));
    // The load defaults are not the form's initial states: Strict Match and Clear After Launch
    // start checked in a new form but load as off.
    for (Option off :
         {Option::HideOnOpen, Option::StrictMatch, Option::AbsoluteMatch, Option::FileManager,
          Option::ClearAfterLaunch, Option::AlwaysOnTop, Option::TitleBar, Option::OpenAsRoot,
          Option::OptionString, Option::SearchAsYouType})
        EXPECT_FALSE(form.isOn(off)) << controlName(off).toStdString();
    // Loading switched Strict Match off, and that disables Absolute Match.
    EXPECT_FALSE(form.checkBox(Option::AbsoluteMatch).enabled());
    // Exactly the boxes whose state changed reacted: Strict Match and System Tray.
    EXPECT_EQ(reactions.calls,
              (QStringList{"UpdateTitleBar", "AddTrayIcon", "markSystemTrayItem(1)"}));
    EXPECT_TRUE(form.DrivesListSel.entries().isEmpty());
    // With no Drives line nothing is selected, so the free list holds all the drives.
    EXPECT_EQ(form.DriveListFree.entries(), form.DrivesList.entries());
    // Without stored places the bar goes to x = 1280 - 178 = 1102 and to the largest y, 740.
    EXPECT_EQ(windows.bar, std::make_pair(1280 - 178, 740));
    EXPECT_EQ(form.PosLeft.maximum(), 1280);
    EXPECT_EQ(form.PosHeight.maximum(), 740);
    EXPECT_EQ(windows.resultsWidth, 304);
    EXPECT_EQ(windows.resultsHeight, 145);
    EXPECT_FALSE(QFile::exists(path())) << "loading writes nothing";
}

TEST_F(LoadIniTest, TheDrivesLettersSelectInDriveOrder) {
    // The letters are matched in one pass over c, d, e, and a letter that finds no drive holds up
    // those behind it. With "d,c", c is passed over, d matches, and e is not c, so only d is
    // selected. In "c,x,e" the x blocks e. In "ce" the e stands where a separator belongs and is
    // not taken as a letter.
    const struct {
        const char* stored;
        QStringList selected;
    } cases[] = {
        {"Drives=c,d,e", {"c: [/]", "d: [/home]", "e: [/media/USB]"}},
        {"Drives=C,E", {"c: [/]", "e: [/media/USB]"}},
        {"Drives=d,c", {"d: [/home]"}},
        {"Drives=c,x,e", {"c: [/]"}},
        {"Drives=", {}},
        {"Drives= ", {}},
        {"Drives=e", {"e: [/media/USB]"}},
        {"Drives=ce", {"c: [/]"}},
    };
    for (const auto& c : cases) {
        put(QByteArray("[Config]\n") + c.stored + "\n");
        // The same form is loaded again for each row, so a load must replace the earlier
        // selection, not add to it.
        load();
        EXPECT_EQ(form.DrivesListSel.entries(), c.selected) << c.stored;
        // The three drives are split between the two lists; a sum other than 3 would mean one was
        // lost or listed twice.
        EXPECT_EQ(form.DrivesListSel.count() + form.DriveListFree.count(), 3) << c.stored;
    }
}

TEST_F(LoadIniTest, StoredPositionsAreClampedOrRefused) {
    // The two axes differ below zero: PosY=-30 is pulled up to 0, while PosX=-5 ends the load.
    // Above the screen both are pulled in, 5000 becoming 1102 and 740. A missing size takes its
    // default, but an empty one is an error because it is not a number. Errors quote the value
    // upper-cased, as plain reads return it.
    const struct {
        const char* stored;
        std::pair<int, int> bar;  // {-1, -1}: the load failed
        const char* error;
    } cases[] = {
        {"PosX=10\nPosY=20", {10, 20}, nullptr},
        {"PosX=5000\nPosY=5000", {1280 - 178, 740}, nullptr},  // beyond the screen
        {"PosY=-30", {1280 - 178, 0}, nullptr},
        {"PosX=12.5\nPosY=13.5", {12, 14}, nullptr},  // halves to even
        {"PosX=-5", {-1, -1}, "PosLeft -5 lies outside its range of 0 to 1280"},
        {"PosX=left", {-1, -1}, "PosX holds \"LEFT\", which is not a number"},
        {"PosY=70000", {-1, -1}, "PosY 70000 does not fit a 16-bit integer"},
        {"FindBoxWidth=400\nFindBoxHeight=250.5", {1280 - 178, 740}, nullptr},
        {"FindBoxWidth=", {-1, -1}, "FindBoxWidth holds \"\", which is not a number"},
        {"FindBoxHeight=tall",
         {1280 - 178, 740},
         "FindBoxHeight holds \"TALL\", which is not a number"},
        {"FindBoxHeight=1e30", {1280 - 178, 740}, "FindBoxHeight 1E30 is out of range"},
    };
    for (const auto& c : cases) {
        // A fresh fixture per row keeps the messages and exit codes of a failed load out of the
        // next row.
        test::SettingsFixture f;
        f.put(QByteArray("[Config]\n") + c.stored + "\n");
        f.load();
        if (c.error) {
            EXPECT_EQ(f.messages.texts(), QStringList{QStringLiteral("LoadIni Error: ") + c.error})
                << c.stored;
            EXPECT_EQ(f.process.exitCodes, std::vector<int>{1}) << c.stored;
        } else {
            EXPECT_TRUE(f.messages.shown.empty()) << c.stored;
        }
        // A failed row may still expect a place: the bar is already set when a bad FindBoxHeight
        // ends the load. Rows with -1 skip the check.
        if (c.bar.first >= 0 || !c.error) {
            EXPECT_EQ(f.windows.bar, c.bar) << c.stored;
        }
    }
    test::SettingsFixture f;
    f.put("[Config]\nFindBoxWidth=400\nFindBoxHeight=250.5\n");
    f.load();
    EXPECT_EQ(f.windows.resultsWidth, 400);
    // Sizes keep their fraction, 250.5 here, while positions are rounded to whole numbers.
    EXPECT_EQ(f.windows.resultsHeight, 250.5);
}

TEST_F(LoadIniTest, AnEmptyDataFileStaysEmpty) {
    // An empty value counts as stored, so the default path, which a missing line would get, is not
    // used.
    put("[Config]\nDataFile=\n");
    load();
    EXPECT_EQ(form.DataFile.text(), "");
}

// The watch budget is read but has no box in the dialog: a save leaves the user's line alone.
TEST_F(LoadIniTest, TheWatchLimitIsReadAndNeverWritten) {
    // KeepFresh is on by default, and "no" turns it off because only True checks a box.
    put("[Config]\nWatchLimit=50\nKeepFresh=no\n");
    load();
    EXPECT_EQ(form.watchLimit(), "50");
    EXPECT_FALSE(form.isOn(Option::KeepFresh));
    ASSERT_TRUE(WriteIni(settings()));
    EXPECT_EQ(contents().count("WatchLimit"), 1);
    // Known keys are replaced where they stand: KeepFresh goes from no to False on its own line,
    // behind the untouched WatchLimit, and the bare LF line ends stay.
    EXPECT_TRUE(contents().startsWith("[Config]\nWatchLimit=50\nKeepFresh=False\n"));
}

TEST_F(LoadIniTest, TheBarsBoxesReactInLoadOrderWithOptionStringLast) {
    // The file's order differs from the load order on purpose. AlwaysOnTop reacts first, then
    // TitleBar, then OptionString, though OptionString is the first line. StrictMatch=True and
    // SystemTray=False match the form's initial states, so they add no calls.
    put("[Config]\nOptionString=True\nTitleBar=True\nAlwaysOnTop=True\nStrictMatch=True\n"
        "SystemTray=False\n");
    load();
    EXPECT_EQ(reactions.calls, (QStringList{"InvalidateBar", "ToggleTB", "InvalidateBar"}));
}

TEST_F(LoadIniTest, WriteIniThenLoadIniKeepsEveryValue) {
    form.DataFile.setText("/home/me/Dirs.dat");
    form.CustomFileManagerPath.setText("/opt/fm --new");
    // Longer than the 127 characters other texts keep, in its own case.
    const QString skip = "Node_Modules; *.egg-info ;c:\\big\\scratch;" + QString(200, 'x');
    form.SkipDirectories.setText(skip);
    for (Option option :
         {Option::HideOnOpen, Option::AbsoluteMatch, Option::FileManager, Option::AlwaysOnTop,
          Option::TitleBar, Option::OpenAsRoot, Option::OptionString, Option::SearchAsYouType})
        form.checkBox(option).setState(CheckState::Checked);
    // These three start checked, so clearing them stores values that a fresh form does not hold by
    // itself.
    form.checkBox(Option::UseExplorer).setState(CheckState::Cleared);
    form.checkBox(Option::KeepFresh).setState(CheckState::Cleared);
    form.checkBox(Option::ClearAfterLaunch).setState(CheckState::Cleared);
    // Only the drive letter of an entry is stored, so these two become "c,e" and are matched with
    // the drives again on loading.
    form.DrivesListSel.setEntries({"c: [/]", "e: [/media/USB]"});
    form.PosLeft.setValue(33);
    form.PosHeight.setValue(44);
    ASSERT_TRUE(WriteIni(settings()));
    // The key order is set by WriteIni, not by the order of the changes above. PosLeft is stored
    // as PosX and PosHeight as PosY.
    EXPECT_EQ(contents(),
              "[Config]\r\n"
              "datafile=/home/me/Dirs.dat\r\n"
              "CustomFileManagerPath=/opt/fm --new\r\n"
              "SkipDirectories=" +
                  skip.toUtf8() +
                  "\r\nStrictMatch=True\r\nFileManager=True\r\nAlwaysOnTop=True\r\n"
                  "TitleBar=True\r\nSystemTray=False\r\nOpenAsRoot=True\r\nUseExplorer=False\r\n"
                  "ClearAfterLaunch=False\r\nHideOnOpen=True\r\nOptionString=True\r\n"
                  "AbsoluteMatch=True\r\nKeepFresh=False\r\nSearchAsYouType=True\r\n"
                  "Drives=c,e\r\nPosX=33\r\nPosY=44\r\n");

    test::SettingsFixture again;
    // The second fixture reads the first one's file into its own new form, so a value can match
    // only by way of the file.
    again.ini.FileName(path());
    again.load();
    EXPECT_TRUE(again.messages.shown.empty());
    EXPECT_EQ(again.form.DataFile.text(), "/home/me/Dirs.dat");
    EXPECT_EQ(again.form.CustomFileManagerPath.text(), "/opt/fm --new");
    EXPECT_EQ(again.form.SkipDirectories.text(), skip);
    for (int i = 0; i < kOptionCount; ++i)
        EXPECT_EQ(again.form.state(Option(i)), form.state(Option(i)))
            << controlName(Option(i)).toStdString();
    EXPECT_EQ(again.form.DrivesListSel.entries(), form.DrivesListSel.entries());
    EXPECT_EQ(again.windows.bar, std::make_pair(33, 44));
}

TEST_F(LoadIniTest, NoSelectedDriveIsWrittenAsAnEmptyValue) {
    // The key is written even when no drive is selected, and an empty value loads as no selection.
    ASSERT_TRUE(WriteIni(settings()));
    EXPECT_TRUE(contents().contains("\r\nDrives=\r\n"));
}

TEST_F(LoadIniTest, AFailedWriteIniReportsTheCauseEndsAndKeepsTheFile) {
    put("[Config]\nDrives=c\n");
    // The data file is the first value WriteIni stores, so the error names it, under the
    // lower-case key used for writing.
    form.DataFile.setText("/a\nb");  // a line end cannot be stored
    EXPECT_FALSE(WriteIni(settings()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.texts()[0].startsWith("WriteIni Error: the value of datafile"))
        << messages.texts()[0].toStdString();
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
    // The stored Drives line is intact, so the failed save did not leave a half-written file.
    EXPECT_EQ(contents(), "[Config]\nDrives=c\n");
}

TEST_F(LoadIniTest, HostileSettingsFilesLoadWithoutHarm) {
    const QByteArray huge(10000, 'v');
    // The binary row gives its length because it begins with a NUL byte, where a plain C string
    // would end.
    const QByteArray cases[] = {
        "[Config]\nDataFile=" + huge + "\nStrictMatch=" + huge + "\nDrives=" + huge + "\n",
        QByteArray("\x00\xff\xfe[Config\x01]\n=\n==\n[]\nStrictMatch\n\x80=\x81\n", 36),
        "[Config]\nStrictMatch=True\n[Config]\nStrictMatch=False\nStrictMatch=False\n",
        "[Config]\rStrictMatch=True\rDrives=c\r",
    };
    for (const QByteArray& bytes : cases) {
        test::SettingsFixture f;
        f.put(bytes);
        f.load();
        EXPECT_TRUE(f.messages.shown.empty()) << f.messages.texts().join("|").toStdString();
        // The 10,000-character data file name is cut to 127 on loading.
        EXPECT_LE(f.form.DataFile.text().size(), 127);
        EXPECT_EQ(f.contents(), bytes) << "loading writes nothing";
    }
    test::SettingsFixture f;
    // Strict Match loads as off by default, so finding it on proves that the first section was
    // read and not the second.
    f.put("[Config]\nStrictMatch=True\n[Config]\nStrictMatch=False\n");
    f.load();
    EXPECT_TRUE(f.form.isOn(Option::StrictMatch)) << "the first of duplicate sections";
}

// Each hostile file loads, or ends the program with "LoadIni Error: " and why; loading writes
// nothing, and a file that loaded is saved again and loads again without a message.
TEST_F(LoadIniTest, HostileSettingsFilesLoadOrEndWithTheLoadIniError) {
    const QByteArray huge(10000, 'v');
    QByteArray everyKey = "[Config]\n";
    // The places, from PosX on, must stay at the end of this list: the truncate() below cuts
    // everything from "PosX=" to get a file that loads.
    const QByteArray keys =
        "DataFile CustomFileManagerPath HideOnOpen StrictMatch AbsoluteMatch FileManager "
        "ClearAfterLaunch AlwaysOnTop TitleBar SystemTray OpenAsRoot UseExplorer OptionString "
        "KeepFresh SearchAsYouType SkipDirectories WatchLimit Drives PosX PosY FindBoxWidth "
        "FindBoxHeight";
    for (const QByteArray& key : keys.split(' ')) everyKey += key + "=" + huge + "\n";
    QByteArray everyKeyButPlaces = everyKey;
    everyKeyButPlaces.truncate(everyKey.indexOf("PosX="));
    // Among the places PosX is read first, so it is the one reported when every key is oversized,
    // with its value cut to 127 characters. The CR-only row expects an error on PosX because that
    // shows a lone CR ends a line; otherwise the key would not be found.
    const struct {
        const char* what;
        QByteArray bytes;
        QString error;  // empty: loads
    } cases[] = {
        {"every key 10,000 characters long", everyKey,
         "LoadIni Error: PosX holds \"" + QString(127, 'V') + "\", which is not a number"},
        {"every key but the places 10,000 characters long", everyKeyButPlaces, {}},
        {"a 10,000-character section name and key", "[" + huge + "]\n" + huge + "=1\n", {}},
        {"binary junk", QByteArray("\x00\xff\xfe[Config\x01]\n=\n==\n[]\n\x80=\x81\n\x00", 27), {}},
        {"a NUL inside a value", QByteArray("[Config]\nDataFile=/a\x00b\nDrives=c\n", 32), {}},
        {"duplicate keys and sections",
         "[Config]\nPosX=5\nPosX=6\n[config]\nPosX=7\n[CONFIG]\nDrives=c\n",
         {}},
        {"CR-only line ends", "[Config]\rStrictMatch=True\rPosX=abc\r",
         "LoadIni Error: PosX holds \"ABC\", which is not a number"},
        {"CR inside a value", "[Config]\nCustomFileManagerPath=fm\r%1\nDrives=c\n", {}},
        {"a place far out of range", "[Config]\nPosY=1e300\n",
         "LoadIni Error: PosY 1E300 does not fit a 16-bit integer"},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::SettingsFixture f;
        f.put(c.bytes);
        f.load();
        // This must come before the save further down, which rewrites the file.
        EXPECT_EQ(f.contents(), c.bytes) << "loading writes nothing";
        if (!c.error.isEmpty()) {
            EXPECT_EQ(f.messages.texts(), QStringList{c.error});
            EXPECT_EQ(f.process.exitCodes, std::vector<int>{1});
            // A load that ended the program leaves nothing to save, so the round trip is left out.
            continue;
        }
        EXPECT_EQ(f.messages.texts(), QStringList());
        EXPECT_LE(f.form.DataFile.text().size(), 127);
        ASSERT_TRUE(WriteIni(f.settings())) << f.messages.texts().join("|").toStdString();
        test::SettingsFixture again;
        // The saved bytes go through a second load, which must give the same texts: what the first
        // load cut or dropped stays settled, and the store accepts its own output.
        again.put(f.contents());
        again.load();
        EXPECT_EQ(again.messages.texts(), QStringList());
        EXPECT_EQ(again.form.DataFile.text(), f.form.DataFile.text());
        EXPECT_EQ(again.form.CustomFileManagerPath.text(), f.form.CustomFileManagerPath.text());
    }
}

// A settings file without read permission: the defaults, and a save refused, the file as it was.
TEST_F(LoadIniTest, ASettingsFileWithoutReadPermissionIsNeverOverwritten) {
    put("[Config]\nStrictMatch=True\n");
    // Mode 0200 leaves the file writable but not readable, so a save could destroy settings that
    // the load never saw.
    ASSERT_EQ(chmod(QFile::encodeName(path()).constData(), 0200), 0);
    // A process with root's rights reads a file whatever its mode, so this must be active before
    // load() for the mode to have an effect.
    test::WithoutReadOverride unreadable;
    if (!unreadable.active())
        GTEST_SKIP() << "cannot make a file unreadable here";
    load();
    EXPECT_TRUE(messages.shown.empty());
    // The file says True, so finding the box off shows that the default was used and the file was
    // not read.
    EXPECT_FALSE(form.isOn(Option::StrictMatch));
    EXPECT_TRUE(form.isOn(Option::SystemTray));
    EXPECT_FALSE(WriteIni(settings()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.texts()[0].startsWith("WriteIni Error: ") &&
                messages.texts()[0].endsWith("so it is not overwritten"))
        << messages.texts()[0].toStdString();
    // Read permission has to come back before contents() can look at the file.
    chmod(QFile::encodeName(path()).constData(), 0600);
    EXPECT_EQ(contents(), "[Config]\nStrictMatch=True\n");
}

TEST_F(LoadIniTest, ASettingsFileThatCannotBeReadGivesDefaultsAndIsNeverOverwritten) {
    // A directory in the file's place cannot be read as a file even by root, so this test needs no
    // skip.
    ASSERT_TRUE(QDir().mkdir(path()));
    load();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(form.isOn(Option::SystemTray));
    EXPECT_FALSE(WriteIni(settings()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.texts()[0].startsWith("WriteIni Error: "))
        << messages.texts()[0].toStdString();
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

}  // namespace
