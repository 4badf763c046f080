#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "FileContents.h"
#include "SettingsFixture.h"
#include "SmallFileSystem.h"
#include "TreeFixture.h"

using namespace zelkor;

using test::contents;
using test::put;

namespace {

// Leaves no room on the file system: a file that takes every block left.
void fill(const QString& folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

struct Case {
    const char* what;
    bool readOnly;
    const char* reason;
};

const Case kCases[] = {
    {"a full file system", false, "No space left on device"},
    {"a read-only file system", true, "Read-only file system"},
};

// The small file system with the given files on it, then made full or read-only.
struct Prepared {
    explicit Prepared(const Case& c, const QMap<QString, QByteArray>& files) {
        if (!small.active())
            return;
        for (auto it = files.begin(); it != files.end(); ++it) put(small.filePath(it.key()), *it);
        if (c.readOnly)
            usable = small.makeReadOnly();
        else {
            fill(small.path());
            usable = true;
        }
    }
    QStringList names() const { return QDir(small.path()).entryList(QDir::Files | QDir::Hidden); }

    test::SmallFileSystem small;
    bool usable = false;
};

std::pair<int, std::string> run(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {-1, {}};
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class FullDisk : public ::testing::TestWithParam<Case> {};

// zelkor-find --update into such a file system: exit 1, a message that names the file and the
// cause, and the previous data file whole.
TEST_P(FullDisk, ARebuildSaysWhyAndKeepsTheDataFile) {
    const Case& c = GetParam();
    const QByteArray old = "\"t:\\old\"\r\n";
    Prepared prepared(c, {{"dir.dat", old}});
    if (!prepared.usable)
        GTEST_SKIP() << "cannot mount a small file system here";
    test::TreeFixture tree;
    tree.wide("t", 50);
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath("zelkor"));
    put(config.filePath("zelkor/drives.ini"),
        "[Drives]\nt=" + QByteArray::fromStdString(tree.at("t")) + "\n");
    const QString data = prepared.small.filePath("dir.dat");
    const auto [status, output] =
        run("XDG_CONFIG_HOME='" + config.path().toStdString() +
            "' " ZELKOR_BINARY_DIR "/src/zelkor-find --update All --drives t --data '" +
            data.toStdString() + "'");
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find(data.toStdString()), std::string::npos) << output;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
    EXPECT_EQ(contents(data), old);
    // A read-only folder takes no lock file either; a full one still takes the empty one.
    const QStringList expected = c.readOnly ? QStringList{"dir.dat"}
                                            : QStringList{"dir.dat", "dir.dat.lock", "filler"};
    EXPECT_EQ(prepared.names(), expected);
}

// A settings save into it: "WriteIni Error: " with the cause, the program ends, the previous
// settings file whole.
TEST_P(FullDisk, ASettingsSaveSaysWhyAndKeepsTheSettingsFile) {
    const Case& c = GetParam();
    const QByteArray old = "[Config]\ndatafile=/old\n";
    Prepared prepared(c, {{"Zelkor!.ini", old}});
    if (!prepared.usable)
        GTEST_SKIP() << "cannot mount a small file system here";
    test::SettingsFixture f;
    const QString file = prepared.small.filePath("Zelkor!.ini");
    f.ini.FileName(file);
    f.form.DataFile.setText(QStringLiteral("/new"));
    EXPECT_FALSE(WriteIni(f.settings()));
    EXPECT_EQ(f.messages.texts(),
              QStringList{"WriteIni Error: cannot write " + file + ": " + c.reason});
    EXPECT_EQ(f.process.exitCodes, std::vector<int>{1});
    EXPECT_EQ(contents(file), old);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk, ::testing::ValuesIn(kCases), [](const auto& info) {
    return info.param.readOnly ? "ReadOnly" : "Full";
});

}  // namespace
