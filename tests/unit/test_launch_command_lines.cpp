/*
 * Checks how the command lines that open a directory are built, first as plain text and then as a
 * Launcher hands them over. The parameterised cases put switches, a program folder and a path into
 * openDirectoryCommandLine() and compare the whole string. The fixture tests share one settings
 * object and three recorders with the launcher: a test changes a setting, calls the launcher, then
 * reads what was started, hidden or shown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecordingStarter.h"
#include "ScriptedMessages.h"
#include "launch/CommandLines.h"
#include "launch/Launcher.h"
#include "MemorySettings.h"

namespace zelkor {
namespace {

const QByteArray kFolder = "/home/me/.config/zelkor";

// The cases below fill this by position. The three switches are neighbouring bools, so swapping or
// inserting one still compiles and quietly changes what each case means.
struct CommandLineCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    bool useExplorer;
    bool fileManager;
    bool openAsRoot;
    QString customCommand;
    QByteArray programFolder;
    QByteArray path;
    QByteArray expected;
};

class OpenDirectoryCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(OpenDirectoryCommandLine, IsBuiltFromTheSettings) {
    const CommandLineCase& c = GetParam();
    MemorySettings settings;
    settings.setOn(Option::UseExplorer, c.useExplorer);
    settings.setOn(Option::FileManager, c.fileManager);
    settings.setOn(Option::OpenAsRoot, c.openAsRoot);
    settings.setCustomFileManagerPath(c.customCommand);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(openDirectoryCommandLine(settings, c.programFolder, c.path).toStdString(),
              c.expected.toStdString());
}

// With the explorer, /n comes first, then /e for FileManager, then /root for OpenAsRoot or an
// empty path; the program folder is not quoted even when it holds blanks. A custom command ignores
// those switches and keeps its text exactly: one blank and the quoted path are added, so the two
// blanks ending "  Fm\t-a  " become three before the quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenDirectoryCommandLine,
    testing::Values(CommandLineCase{"NewWindowOnly", true, false, false, "", kFolder, "c:\\dos",
                                    kFolder + "/explorer /n,\"c:\\dos\""},
                    CommandLineCase{"ExploreView", true, true, false, "", kFolder, "c:\\dos",
                                    kFolder + "/explorer /n,/e,\"c:\\dos\""},
                    CommandLineCase{"AsRoot", true, false, true, "", kFolder, "c:\\dos",
                                    kFolder + "/explorer /n,/root,\"c:\\dos\""},
                    CommandLineCase{"ExploreViewAsRoot", true, true, true, "", kFolder, "c:\\dos",
                                    kFolder + "/explorer /n,/e,/root,\"c:\\dos\""},
                    CommandLineCase{"EmptyPathIsAlwaysRoot", true, false, false, "", kFolder, "",
                                    kFolder + "/explorer /n,/root,\"\""},
                    CommandLineCase{"EmptyPathExploreView", true, true, false, "", kFolder, "",
                                    kFolder + "/explorer /n,/e,/root,\"\""},
                    CommandLineCase{"FolderWithBlanks", true, false, false, "",
                                    "/home/a b/.config/zelkor", "d:\\my docs",
                                    "/home/a b/.config/zelkor/explorer /n,\"d:\\my docs\""},
                    CommandLineCase{"CustomIgnoresExplorerSwitches", false, true, true, "thunar",
                                    kFolder, "c:\\dos", "thunar \"c:\\dos\""},
                    CommandLineCase{"CustomWithArgumentsOfItsOwn", false, false, false,
                                    "\"/opt/my fm/fm\" --new-window -x", kFolder, "c:\\usr\\share",
                                    "\"/opt/my fm/fm\" --new-window -x \"c:\\usr\\share\""},
                    CommandLineCase{"CustomEmptyPath", false, false, false, "thunar", kFolder, "",
                                    "thunar \"\""},
                    CommandLineCase{"CustomTextUnchanged", false, false, false, "  Fm\t-a  ",
                                    kFolder, "c:\\x", "  Fm\t-a   \"c:\\x\""}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

using StartedLine = test::RecordingStarter::Started;

// Counts the calls instead of setting flags, so a test can tell one hide per launch from a single
// one.
class RecordingWindows : public LaunchWindows {
public:
    void hideResults() override { ++resultsHidden; }
    void hideSearchBar() override { ++searchBarHidden; }
    int resultsHidden = 0;
    int searchBarHidden = 0;
};

class LauncherTest : public testing::Test {
protected:
    MemorySettings settings;
    test::RecordingStarter starter;
    RecordingWindows windows;
    test::ScriptedMessages messages;
    // Declared last because members are built in order of declaration, and the launcher is given
    // the four above.
    Launcher launcher{settings, starter, windows, messages, kFolder};
};

TEST_F(LauncherTest, ReadsTheSettingsAtEachCall) {
    launcher.OpenDirectory("c:\\dos");
    settings.setOn(Option::FileManager, true);
    launcher.OpenDirectory("c:\\dos");
    settings.setOn(Option::UseExplorer, false);
    settings.setCustomFileManagerPath("thunar");
    launcher.OpenDirectory("c:\\dos");
    // The second string is the directory to start in. It is empty for file managers, which get the
    // path in their command line.
    const std::vector<StartedLine> expected = {
        {kFolder + "/explorer /n,\"c:\\dos\"", ""},
        {kFolder + "/explorer /n,/e,\"c:\\dos\"", ""},
        {"thunar \"c:\\dos\"", ""},
    };
    EXPECT_EQ(starter.started, expected);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LauncherTest, PromptStartsTheInterpreterInTheDirectory) {
    launcher.OpenDosPrompt("d:\\src\\zelkor");
    // Here the directory travels as the place to start in and the command has no arguments.
    const std::vector<StartedLine> expected = {{"command.com", "d:\\src\\zelkor"}};
    EXPECT_EQ(starter.started, expected);
}

TEST_F(LauncherTest, HidesResultsAlwaysAndTheSearchBarWithHideOnOpen) {
    for (bool hideOnOpen : {false, true}) {
        settings.setOn(Option::HideOnOpen, hideOnOpen);
        // Zeroes the counters within the same object, the one the launcher was given, so each
        // round counts only its own two calls.
        windows = {};
        launcher.OpenDirectory("c:\\dos");
        launcher.OpenDosPrompt("c:\\dos");
        EXPECT_EQ(windows.resultsHidden, 2);
        EXPECT_EQ(windows.searchBarHidden, hideOnOpen ? 2 : 0);
    }
}

TEST_F(LauncherTest, EmptyCustomFileManagerIsReportedAndNothingStarts) {
    settings.setOn(Option::UseExplorer, false);
    // A null string and one of blanks and a tab both count as no command, so the two rounds give
    // two messages.
    for (const QString& command : {QString(), QStringLiteral("  \t")}) {
        settings.setCustomFileManagerPath(command);
        launcher.OpenDirectory("c:\\dos");
    }
    EXPECT_TRUE(starter.started.empty());
    // Stops the test here if a message is missing, since the lines below index the list.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[0].text.contains("no custom file manager is set"));
    EXPECT_TRUE(messages.shown[0].text.contains("CustomFileManagerPath"));
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    // The results are hidden once per call even when nothing could be started.
    EXPECT_EQ(windows.resultsHidden, 2);
}

}  // namespace
}  // namespace zelkor
