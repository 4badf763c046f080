#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/ExplorerStandIn.h"
#include "platform/TerminalStandIn.h"

namespace zelkor {
namespace {

// Turns the byte arrays into standard strings so that they compare with the expected lists.
std::vector<std::string> words(const QList<QByteArray>& list) {
    std::vector<std::string> out;
    for (const QByteArray& word : list) out.push_back(word.toStdString());
    return out;
}

struct SplitCase {
    const char* line;
    std::vector<std::string> expected;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    // Before a quote, backslashes count in pairs. Two of them give one backslash and the quote
    // still opens or closes, so x\\"y z" is x\y z; with three, the odd one makes the quote
    // literal, giving x\"y. Inside quotes a doubled quote stands for one. The program name follows
    // its own rule, which lets "c:\tools\" end at its second quote.
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"thunar \"c:\\dos\"", {"thunar", "c:\\dos"}},
        {"  fm   -a\t-b  ", {"fm", "-a", "-b"}},
        // Unquoted blanks split, also inside a folder name.
        {"/home/a b/explorer /n,", {"/home/a", "b/explorer", "/n,"}},
        {"\"/opt/my fm/fm\" --new \"c:\\my docs\\x\"",
         {"/opt/my fm/fm", "--new", "c:\\my docs\\x"}},
        {"fm \"c:\\$(touch x); rm -rf y\"", {"fm", "c:\\$(touch x); rm -rf y"}},
        {"fm 'a b' `c` ;|&", {"fm", "'a", "b'", "`c`", ";|&"}},
        {"fm a\"b c\"d", {"fm", "ab cd"}},
        {"fm \"\" x", {"fm", "", "x"}},
        {"fm \"a\"\"b\"", {"fm", "a\"b"}},
        {"fm \"unclosed quote", {"fm", "unclosed quote"}},
        // Backslashes are literal unless they stand before a quote.
        {"fm c:\\a\\b c:\\\\d", {"fm", "c:\\a\\b", "c:\\\\d"}},
        {"fm x\\\"y", {"fm", "x\"y"}},
        {"fm x\\\\\"y z\"", {"fm", "x\\y z"}},
        {"fm x\\\\\\\"y", {"fm", "x\\\"y"}},
        {"fm \"c:\\dir\\\\\" next", {"fm", "c:\\dir\\", "next"}},
        // In the program name backslashes are always literal.
        {"\"c:\\tools\\\" -x", {"c:\\tools\\", "-x"}},
        {"c:\\tools\\fm.exe \"c:\\dos\"", {"c:\\tools\\fm.exe", "c:\\dos"}},
        // The line ends in the middle of a word.
        {"\"fm", {"fm"}},
        {"fm \"", {"fm", ""}},
        {"fm x\\", {"fm", "x\\"}},
        {"fm \\\\", {"fm", "\\\\"}},
        {"fm x\\\"", {"fm", "x\""}},
        {"fm \"a\"\"", {"fm", "a\""}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(words(splitCommandLine(c.line)), c.expected) << "line: " << c.line;
}

TEST(IsDrivePath, IsALetterAColonAndABackslash) {
    for (const char* yes : {"c:\\dos", "C:\\", "z:\\a b\\c"}) EXPECT_TRUE(isDrivePath(yes)) << yes;
    // A drive path further inside a word, as in "--dir=c:\x", does not count: the letter must be
    // the first character and the colon the second.
    for (const char* no :
         {"", "c:", "c:/dos", "cc:\\x", "1:\\x", "/c:\\x", "--dir=c:\\x", "\\\\srv"})
        EXPECT_FALSE(isDrivePath(no)) << no;
}

TEST(ExplorerStandIn, IsRecognisedLiterallyEvenWithBlanksInTheFolder) {
    // Splitting at blanks would cut this folder after "/home/a", so the line has to be compared
    // with the folder as a whole. The name must also end there, which rules out "explorer2".
    const QByteArray folder = "/home/a b/.config/zelkor";
    EXPECT_TRUE(isExplorerCall(folder + "/explorer /n,\"c:\\x\"", folder));
    EXPECT_TRUE(isExplorerCall(folder + "/explorer", folder));
    EXPECT_FALSE(isExplorerCall(folder + "/explorer2 /n,\"c:\\x\"", folder));
    EXPECT_FALSE(isExplorerCall("explorer /n,\"c:\\x\"", folder));
    EXPECT_FALSE(isExplorerCall("/home/a /n,\"c:\\x\"", folder));
}

TEST(ExplorerStandIn, ReadsTheSwitchesAndTheQuotedPath) {
    const QByteArray folder = "/cfg";
    // The tail is what follows "explorer" on the line; the two flags stand for the switches /e and
    // /root, which may be written in either case.
    struct Case {
        QByteArray tail;
        bool explore;
        bool root;
        QByteArray path;
    };
    const Case cases[] = {
        {" /n,\"c:\\dos\"", false, false, "c:\\dos"},
        {" /n,/e,/root,\"c:\\my docs\"", true, true, "c:\\my docs"},
        {" /N,/E,\"c:\\x\"", true, false, "c:\\x"},
        {" /n,/root,\"\"", false, true, ""},
        {" /n,\"c:\\$(touch x); rm -rf y\"", false, false, "c:\\$(touch x); rm -rf y"},
        {" /n,\"c:\\odd\xff\xfe\"", false, false, "c:\\odd\xff\xfe"},
    };
    for (const Case& c : cases) {
        std::optional<ExplorerCall> call = parseExplorerCall(folder + "/explorer" + c.tail, folder);
        // ASSERT, because the lines below dereference the result.
        ASSERT_TRUE(call) << c.tail.toStdString();
        EXPECT_EQ(call->explore, c.explore) << c.tail.toStdString();
        EXPECT_EQ(call->root, c.root) << c.tail.toStdString();
        EXPECT_EQ(call->path, c.path) << c.tail.toStdString();
    }
    // Being recognised is not enough to be parsed: the bare "/explorer" passes isExplorerCall
    // above but gives no call here. The others lack /n, the quotes or the closing quote, or have
    // an unknown switch.
    for (const char* bad : {"", " \"c:\\x\"", " /n,c:\\x", " /n,\"", " /n,/x,\"c:\\x\""})
        EXPECT_FALSE(parseExplorerCall(folder + "/explorer" + bad, folder)) << bad;
}

TEST(FolderUri, PercentEncodesEveryByteButUnreservedOnesAndSlashes) {
    EXPECT_EQ(folderUri("/usr/share"), "file:///usr/share");
    EXPECT_EQ(folderUri("/home/me/my docs/a#b?c%d"), "file:///home/me/my%20docs/a%23b%3Fc%25d");
    // Encoding goes byte by byte, so "é" becomes %C3%A9, and a byte that is not valid UTF-8, as in
    // the next line, still gets its own code.
    EXPECT_EQ(folderUri("/tmp/\xc3\xa9t\xc3\xa9"), "file:///tmp/%C3%A9t%C3%A9");
    EXPECT_EQ(folderUri("/tmp/odd\xff"), "file:///tmp/odd%FF");
    EXPECT_EQ(folderUri("/x/$(touch y);z"), "file:///x/%24%28touch%20y%29%3Bz");
}

TEST(PromptStandIn, IsTheInterpreterAlone) {
    // Case and surrounding blanks are ignored, but an argument or a folder in front makes it an
    // ordinary command line.
    for (const char* yes : {"command.com", "COMMAND.COM", " command.com "})
        EXPECT_TRUE(isPromptCall(yes)) << yes;
    for (const char* no : {"", "command", "command.com /k", "/bin/command.com", "cmd.exe"})
        EXPECT_FALSE(isPromptCall(no)) << no;
}

}  // namespace
}  // namespace zelkor
