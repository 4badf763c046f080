/*
 * Starts the built zelkor as a child process and judges it by its exit status and output alone.
 * run() names a Qt platform plugin that cannot be loaded, so a child that gets as far as starting
 * its GUI fails with that name on standard error. The tests use this as the sign of a start: its
 * absence shows that a switch was answered first, its presence that the arguments were passed on.
 */
#include <gtest/gtest.h>

#include <QProcess>

namespace {

struct Outcome {
    QProcess::ExitStatus exitStatus;
    int exitCode;
    QByteArray out, err;
};

// The built program, with no window system it could start on: a switch that started the
// program would fail at once instead of showing a window.
Outcome run(const QStringList& arguments, const QString& standardOutput = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    process.setProcessEnvironment(env);
    if (!standardOutput.isEmpty())
        process.setStandardOutputFile(standardOutput);
    process.start(ZELKOR_BINARY_DIR "/src/zelkor", arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitStatus(), process.exitCode(), process.readAllStandardOutput(),
            process.readAllStandardError()};
}

TEST(AppSwitches, HelpAndVersionPrintAndEndWithoutStarting) {
    Outcome help = run({"--help"});
    EXPECT_EQ(help.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: zelkor [/S]\n")) << help.out.constData();
    EXPECT_EQ(help.err, "");

    Outcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "zelkor " ZELKOR_VERSION "\n");

    // /dev/full can be opened but fails every write with ENOSPC, so this passes only when the
    // program checks that its output was written.
    Outcome full = run({"--version"}, "/dev/full");
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_EQ(full.err, "zelkor: write error: No space left on device\n");
}

TEST(AppSwitches, AnyOtherArgumentStartsTheProgram) {
    for (const QStringList& arguments :
         {QStringList{"--help", "x"}, {"--helpx"}, {"/S"}, {"-h"}, {"--version", "/S"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Outcome r = run(arguments);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.contains("no-such-platform")) << r.err.constData();
    }
}

}  // namespace
