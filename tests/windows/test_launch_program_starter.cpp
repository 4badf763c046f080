/*
 * Starts programs through DesktopProgramStarter with Windows-style command lines and checks what
 * the started program, the file manager or the user gets. A temporary directory plays drive c, and
 * shell scripts in it stand for terminals and file managers, writing their working directory and
 * arguments to one shared record file that the test waits for. Explorer lines go over D-Bus to a
 * fake on a private bus, or to a handler for file URLs when no file manager is there. main starts
 * the bus before the application, and init and cleanup reset the record, PATH and TERMINAL around
 * each test.
 */
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "FakeDrives.h"
#include "ScriptedMessages.h"
#include "platform/desktop/DesktopProgramStarter.h"

using namespace zelkor;

namespace {

// The bus name under which desktop file managers offer their folder-showing interface; the fake
// claims it on the private bus.
const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

// A session bus of the test's own, so that no real file manager is ever asked. Started before
// the application object exists, since the session bus is fixed at its first use.
class PrivateBus {
public:
    // Points the session bus at a socket that does not exist, then tries to start a daemon and
    // replaces that address with the daemon's own. Each early return leaves address empty and the
    // unreachable socket in the environment, so a machine without dbus-daemon still runs the tests
    // that need no bus.
    PrivateBus() {
        // Without a bus of its own the test reaches no bus at all.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelkor-test-bus");
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (program.isEmpty() || !file.open(QIODevice::WriteOnly))
            return;
        // The socket lies in the temporary directory, and one connection may own any name, as the
        // fake file manager needs. No service directories are listed, so the daemon has nothing it
        // could start on demand, and a real file manager cannot come up this way.
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                  "Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                  "busconfig.dtd\">\n<busconfig><type>session</type>"
                                  "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                  "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                                  "</busconfig>\n")
                       .arg(dir_.path())
                       .toUtf8());
        file.close();
        // The daemon ends with the test, however the test ends.
        daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Without a fork the daemon stays the direct child, which the destructor can end and the
        // death signal reaches. It prints its address to descriptor 1, its standard output, where
        // the loop below reads it.
        daemon_.start(program, {QStringLiteral("--config-file=") + config,
                                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // Output may arrive in pieces, so the loop goes on until a whole line is there. It gives
        // up when the daemon ends or stays silent for ten seconds.
        while (!daemon_.canReadLine())
            if (!daemon_.waitForReadyRead(10000))
                return;
        address = QString::fromUtf8(daemon_.readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    // Asks the daemon to end and waits up to five seconds, so that it is normally gone before the
    // members are destroyed.
    ~PrivateBus() {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    QString address;  // empty when the test runs without a bus

private:
    // Declared before the daemon and so destroyed after it: the directory holds the daemon's
    // configuration and socket.
    QTemporaryDir dir_;
    QProcess daemon_;
};

// Stands in for the desktop's file manager on the private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Grows with every call, so a folder asked for twice would show up as two entries and fail the
    // comparison.
    QStringList shown;

public slots:
    // The slot is exported as a D-Bus method, so its name and its two parameters must match what a
    // caller sends. The second one is not recorded.
    void ShowFolders(const QStringList& uris, const QString&) { shown << uris; }
};

// Receives what the desktop would open for a file URL.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    // Registered by its name as the handler for file URLs, so it must stay an invokable slot
    // called open with one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// What a recording script was started with.
struct Record {
    // Decoded from UTF-8, so it suits only names that are valid UTF-8; other names are compared
    // through nativeDirectory.
    QString workingDirectory;
    QByteArray nativeDirectory;  // its bytes
    QList<QByteArray> arguments;
};

}  // namespace

// Holds one starter and one directory tree for the whole run. The tests share the record file, the
// message list and the environment, so each relies on init for a clean start.
class ProgramStarterTest : public QObject {
    Q_OBJECT
public:
    // An empty address means that no private bus came up; the test with the fake file manager is
    // then skipped.
    explicit ProgramStarterTest(QString busAddress) : busAddress_(std::move(busAddress)) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void customFileManagerReceivesNativeArguments_data();
    void customFileManagerReceivesNativeArguments();
    void shellTextInANameIsOnePlainArgument();
    void shellTextInANameOpensThatDirectoryEveryWay();
    void terminalStartsInTheDirectory_data();
    void terminalStartsInTheDirectory();
    void terminalStartsInADirectoryNamedInAnyEncoding();
    void failuresAreReported_data();
    void failuresAreReported();
    void fileManagerStandInAsksTheDesktopFileManager_data();
    void fileManagerStandInAsksTheDesktopFileManager();
    void fileManagerStandInFallsBackToTheDesktop();

private:
    QString root() const { return root_.path(); }
    // A directory whose name is not UTF-8.
    QByteArray oddName() const { return QFile::encodeName(root()) + "/odd\xff"; }
    // Resolves symbolic links, as the script's pwd -P does. Without that, a temporary directory
    // reached through a link would compare unequal.
    QString canonical(const QString& relative) const {
        return QDir(root() + "/" + relative).canonicalPath();
    }
    // Writes an executable script at path that records its working directory and arguments.
    void writeRecorder(const QString& path);
    // Waits for the recording script's record.
    Record waitForRecord();
    // Builds a command line that begins with the explorer in the starter's configuration
    // directory. The path holds a blank and is not quoted, and no such file is made, so the
    // starter has to know the line by its beginning rather than run it.
    QByteArray explorerLine(const QByteArray& tail) const {
        return QFile::encodeName(root()) + "/config dir/explorer" + tail;
    }

    QString busAddress_;
    QTemporaryDir root_;
    // One file for all scripts, so a record left from an earlier start would be taken for the next
    // one unless it is removed first.
    QString recordFile_;
    QByteArray savedPath_;
    QByteArray savedTerminal_;
    // Tells a TERMINAL that was not set from one set to an empty string, which qgetenv alone does
    // not.
    bool hadTerminal_ = false;
    test::FakeDrives drives_;
    test::ScriptedMessages messages_;
    // Made in initTestCase, once the tree exists. It is built from messages_ and drives_, which
    // stand before it and so outlive it.
    std::unique_ptr<DesktopProgramStarter> starter_;
    DesktopOpener desktop_;
};

void ProgramStarterTest::initTestCase() {
    QVERIFY(root_.isValid());
    drives_.roots = {{'c', QFile::encodeName(root())}};
    // Must be set before the first writeRecorder, which writes this path into the script text.
    recordFile_ = root() + "/record";
    // The directory named empty has two uses: as a PATH on which nothing is found, and as a
    // working directory in which a stray file would show.
    for (const char* dir :
         {"docs", "my docs", "config dir", "bin", "bin dir", "terms", "xterm only", "empty"})
        QVERIFY(QDir().mkpath(root() + "/" + dir));
    writeRecorder(root() + "/bin/recorder");
    writeRecorder(root() + "/bin dir/rec order");
    writeRecorder(root() + "/terms/gnome-terminal");
    writeRecorder(root() + "/terms/konsole");
    writeRecorder(root() + "/terms/xterm");
    writeRecorder(root() + "/terms/myterm");
    // QFile::link takes the target first: x-terminal-emulator in bin leads to konsole. The test
    // needs a link here, not a copy, to see whether the starter follows it to the terminal's real
    // name.
    QVERIFY(QFile::link(root() + "/terms/konsole", root() + "/bin/x-terminal-emulator"));
    QVERIFY(QFile::link(root() + "/terms/xterm", root() + "/xterm only/xterm"));
    // Made from the bytes: Qt's file names would not keep them.
    QCOMPARE(::mkdir(oddName(), 0700), 0);
    starter_ = std::make_unique<DesktopProgramStarter>(messages_, drives_,
                                                       QFile::encodeName(root()) + "/config dir");
    // Nothing the tests show may reach a real file manager.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop_, "open");
}

// The directory with the odd name is removed by its bytes, before the temporary directory removes
// the rest through Qt's file names.
void ProgramStarterTest::cleanupTestCase() {
    ::rmdir(oddName());
    // The handler object is a member of this class, so it must be unregistered before it goes.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Runs before each test and each data row. TERMINAL is taken away because it would win over PATH
// and bring the developer's own terminal into the tests.
void ProgramStarterTest::init() {
    messages_.shown.clear();
    desktop_.opened.clear();
    QFile::remove(recordFile_);
    savedPath_ = qgetenv("PATH");
    hadTerminal_ = qEnvironmentVariableIsSet("TERMINAL");
    savedTerminal_ = qgetenv("TERMINAL");
    qunsetenv("TERMINAL");
}

// Runs after a failed test too, so a test that returns early from a check cannot leave its PATH to
// the next one.
void ProgramStarterTest::cleanup() {
    qputenv("PATH", savedPath_);
    if (hadTerminal_)
        qputenv("TERMINAL", savedTerminal_);
    else
        qunsetenv("TERMINAL");
}

// The script writes the directory, a newline, and then each argument followed by a zero byte, so
// blanks and newlines inside an argument survive. It writes to a temporary name and renames it at
// the end: once the record file exists, it is complete.
void ProgramStarterTest::writeRecorder(const QString& path) {
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Absolute tools only: the terminal tests run with a PATH of the test's own.
    script.write(
        QStringLiteral(
            "#!/bin/sh\n{ pwd -P; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '%1.tmp' && "
            "/bin/mv '%1.tmp' '%1'\n")
            .arg(recordFile_)
            .toUtf8());
    // A script still open for writing cannot be run on Linux, so it is closed before anything
    // starts it.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

Record ProgramStarterTest::waitForRecord() {
    Record record;
    // The macro leaves the enclosing function with a plain return when time runs out, which only a
    // void function allows, hence the lambda. After a timeout the test is marked as failed and an
    // empty record is returned.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recordFile_), 10000); }();
    QFile file(recordFile_);
    if (!file.open(QIODevice::ReadOnly))
        return record;
    const QByteArray content = file.readAll();
    const qsizetype newline = content.indexOf('\n');
    record.nativeDirectory = content.left(newline);
    record.workingDirectory = QString::fromUtf8(record.nativeDirectory);
    // Arguments "a" and "b" are stored as a, zero, b, zero, and split into "a", "b" and an empty
    // piece, which is dropped. With no arguments only the empty piece exists and the list ends
    // empty, while one empty argument leaves a list of one.
    record.arguments = content.mid(newline + 1).split('\0');
    record.arguments.removeLast();  // after the last terminator
    return record;
}

void ProgramStarterTest::customFileManagerReceivesNativeArguments_data() {
    QTest::addColumn<QByteArray>("commandLine");
    QTest::addColumn<QList<QByteArray>>("expected");
    const QByteArray r = QFile::encodeName(root());
    // A drive path to the script in bin; the starter has to turn it into a native path before it
    // can run it.
    const QByteArray recorder = "c:\\bin\\recorder";
    QTest::newRow("drive-letter program and path")
        << recorder + " \"c:\\docs\"" << QList<QByteArray>{r + "/docs"};
    QTest::newRow("blanks in the path")
        << recorder + " \"c:\\my docs\"" << QList<QByteArray>{r + "/my docs"};
    // An argument that is a drive path as a whole is converted, quoted or not. One that merely
    // contains such a path, -x=c:\docs, is passed on unchanged.
    QTest::newRow("arguments of its own")
        << recorder + " --select c:\\docs -x=c:\\docs \"c:\\my docs\""
        << QList<QByteArray>{"--select", r + "/docs", "-x=c:\\docs", r + "/my docs"};
    QTest::newRow("quoted native program with blanks")
        << "\"" + r + "/bin dir/rec order\" \"c:\\docs\"" << QList<QByteArray>{r + "/docs"};
    // The quotes keep an argument that has no characters: the program must get one empty argument,
    // not none.
    QTest::newRow("empty path stays an empty argument")
        << recorder + " \"\"" << QList<QByteArray>{""};
    QTest::newRow("name not UTF-8, passed on as its bytes")
        << recorder + " \"c:\\odd\xff\"" << QList<QByteArray>{oddName()};
}

void ProgramStarterTest::customFileManagerReceivesNativeArguments() {
    QFETCH(QByteArray, commandLine);
    QFETCH(QList<QByteArray>, expected);
    const QString before = QDir::currentPath();
    // No working directory is given, so the child is expected in the test's own directory, and
    // that one must not change.
    starter_->start(commandLine);
    const Record record = waitForRecord();
    QCOMPARE(messages_.texts(), QStringList());
    QCOMPARE(record.arguments, expected);
    QCOMPARE(record.workingDirectory, QDir(before).canonicalPath());
    QCOMPARE(QDir::currentPath(), before);
}

void ProgramStarterTest::shellTextInANameIsOnePlainArgument() {
    const QString name = QStringLiteral("$(touch x); rm -rf y");
    QVERIFY(QDir().mkpath(root() + "/" + name));
    QFile keep(root() + "/y");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    const QByteArray path = "c:\\" + name.toUtf8();
    // The second argument is the working directory. A shell that ran the text in the name would
    // create x there, or in the test's own current directory, so both are checked.
    starter_->start("c:\\bin\\recorder \"" + path + "\"", "c:\\empty");
    const Record record = waitForRecord();
    QCOMPARE(messages_.texts(), QStringList());
    QCOMPARE(record.arguments, QList<QByteArray>{QFile::encodeName(root() + "/" + name)});
    QCOMPARE(record.workingDirectory, canonical("empty"));
    QVERIFY(QDir(root() + "/empty").isEmpty());
    QVERIFY(!QFile::exists(root() + "/x"));
    QVERIFY(!QFile::exists(QDir::current().filePath("x")));
    QVERIFY(QFile::exists(root() + "/y"));
}

// Shell syntax, quotes and leading dashes in a name open that directory every way and run
// nothing else.
void ProgramStarterTest::shellTextInANameOpensThatDirectoryEveryWay() {
    // The last name contains slashes, so it is three nested directories, and it reads like the
    // switches of an explorer line. The others hold command substitution, leading dashes, quotes
    // and shell operators.
    const QString names[] = {"`touch x`", "$(touch x) && rm -rf y", "--help -rf",
                             "it's 'quoted' & | ; > z", "-n,/e,/root,"};
    QFile keep(root() + "/y");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    for (const QString& name : names) {
        const QString native = root() + "/" + name;
        QVERIFY(QDir().mkpath(native));
        const QByteArray path = "c:\\" + name.toUtf8();

        // Removed before each start, not just once per test: otherwise waitForRecord would return
        // at once with the record of the start before.
        QFile::remove(recordFile_);
        starter_->start("c:\\bin\\recorder \"" + path + "\"", "c:\\empty");
        QCOMPARE(waitForRecord().arguments, QList<QByteArray>{QFile::encodeName(native)});

        QFile::remove(recordFile_);
        qputenv("PATH", QFile::encodeName(root() + "/terms"));
        qputenv("TERMINAL", "gnome-terminal");
        // The command line command.com asks for a terminal, and the second argument is the
        // directory it opens in. The directory must arrive twice, as the working directory and
        // inside a single flag argument.
        starter_->start("command.com", path);
        const Record terminal = waitForRecord();
        QCOMPARE(terminal.workingDirectory, QDir(native).canonicalPath());
        QCOMPARE(terminal.arguments,
                 QList<QByteArray>{"--working-directory=" + QFile::encodeName(native)});
        // Restored inside the loop, so that the next name starts from the same environment as the
        // first.
        qputenv("PATH", savedPath_);
        qunsetenv("TERMINAL");

        desktop_.opened.clear();
        // No fake file manager is registered in this test, so the folder comes to the handler for
        // file URLs.
        starter_->start(explorerLine(" /n,/e,\"" + path + "\""));
        QTRY_COMPARE(desktop_.opened.size(), 1);
        // The URL is decoded before the comparison, so the check is on the name it stands for and
        // not on which characters were escaped.
        QCOMPARE(QUrl::fromPercentEncoding(desktop_.opened[0].toEncoded()), "file://" + native);

        QCOMPARE(messages_.texts(), QStringList());
        QVERIFY(!QFile::exists(root() + "/x"));
        QVERIFY(!QFile::exists(root() + "/empty/x"));
        QVERIFY(!QFile::exists(root() + "/z"));
        QVERIFY(QFile::exists(root() + "/y"));
        QVERIFY(QDir().rmdir(native));
    }
}

void ProgramStarterTest::terminalStartsInTheDirectory_data() {
    QTest::addColumn<QString>("searchPath");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QList<QByteArray>>("expected");
    const QByteArray myDocs = QFile::encodeName(root() + "/my docs");
    // The directory terms holds four terminals and no x-terminal-emulator; the expected flag,
    // joined to its value by an equals sign, is that of gnome-terminal.
    QTest::newRow("known terminal on PATH gets its flag")
        << "terms" << QString() << "my docs" << QList<QByteArray>{"--working-directory=" + myDocs};
    // xterm gets no flag at all: it opens in the right place only because it inherits the working
    // directory.
    QTest::newRow("plain terminal on PATH")
        << "xterm only" << QString() << "docs" << QList<QByteArray>{};
    QTest::newRow("TERMINAL comes first") << "terms" << root() + "/terms/myterm"
                                          << "docs" << QList<QByteArray>{};
    // The name found on PATH is x-terminal-emulator, but the flag must be the one for konsole, the
    // link's target, with the directory as a separate argument.
    QTest::newRow("x-terminal-emulator is the terminal it links to")
        << "bin" << QString() << "my docs" << QList<QByteArray>{"--workdir", myDocs};
}

void ProgramStarterTest::terminalStartsInTheDirectory() {
    QFETCH(QString, searchPath);
    QFETCH(QString, terminal);
    QFETCH(QString, directory);
    QFETCH(QList<QByteArray>, expected);
    qputenv("PATH", QFile::encodeName(root() + "/" + searchPath));
    if (!terminal.isEmpty())
        qputenv("TERMINAL", QFile::encodeName(terminal));
    const QString before = QDir::currentPath();
    starter_->start("command.com", "c:\\" + directory.toUtf8());
    // Checked right after the start: the directory is meant for the child alone, and a change in
    // this process would move every relative path in it.
    QCOMPARE(QDir::currentPath(), before);
    const Record record = waitForRecord();
    QCOMPARE(messages_.texts(), QStringList());
    QCOMPARE(record.workingDirectory, canonical(directory));
    QCOMPARE(record.arguments, expected);
}

// A directory whose name is not UTF-8 is the terminal's working directory and its flag's value,
// byte for byte.
void ProgramStarterTest::terminalStartsInADirectoryNamedInAnyEncoding() {
    for (const char* terminal : {"xterm", "gnome-terminal"}) {
        QFile::remove(recordFile_);
        qputenv("PATH", QFile::encodeName(root() + "/terms"));
        qputenv("TERMINAL", terminal);
        starter_->start("command.com", "c:\\odd\xff");
        const Record record = waitForRecord();
        QCOMPARE(messages_.texts(), QStringList());
        // Compared as bytes, because decoding 0xff as UTF-8 would put a replacement character in
        // its place.
        QCOMPARE(record.nativeDirectory, oddName());
        const QList<QByteArray> flag = {"--working-directory=" + oddName()};
        QCOMPARE(record.arguments, QByteArray(terminal) == "xterm" ? QList<QByteArray>{} : flag);
    }
}

// The expected text need only be part of the message, so the last row can name just a few words of
// it. The rows cover a missing program, path, drive and terminal.
void ProgramStarterTest::failuresAreReported_data() {
    QTest::addColumn<QByteArray>("commandLine");
    QTest::addColumn<QByteArray>("workingDirectory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no such program")
        << QByteArray("no-such-file-manager-zk \"c:\\docs\"") << QByteArray()
        << "Cannot start \"no-such-file-manager-zk\": no such program was found.";
    // A directory exists under that name but cannot be run, so it is reported like a program that
    // is not there.
    QTest::newRow("program that is a directory")
        << QFile::encodeName(root()) + "/docs \"c:\\docs\"" << QByteArray()
        << QStringLiteral("Cannot start \"%1/docs\": no such program was found.").arg(root());
    QTest::newRow("vanished directory for the file manager")
        << QByteArray("c:\\bin\\recorder \"c:\\gone\"") << QByteArray()
        << "Cannot open \"c:\\gone\": it does not exist.";
    QTest::newRow("drive not present")
        << QByteArray("c:\\bin\\recorder \"q:\\docs\"") << QByteArray()
        << "Cannot open \"q:\\docs\": its drive is not present.";
    QTest::newRow("vanished directory for the prompt")
        << QByteArray("command.com") << QByteArray("c:\\gone")
        << "Cannot open \"c:\\gone\": the directory does not exist.";
    QTest::newRow("no terminal")
        << QByteArray("command.com") << QByteArray("c:\\docs")
        << "Cannot open a terminal in \"c:\\docs\": no terminal program was found. Set TERMINAL "
           "to the terminal you use, or install one.";
    QTest::newRow("vanished folder for the file manager")
        << explorerLine(" /n,\"c:\\gone\"") << QByteArray()
        << "Cannot open \"c:\\gone\": the directory does not exist.";
    QTest::newRow("file manager line of another shape")
        << explorerLine(" \"c:\\docs\"") << QByteArray() << "has an unexpected form";
}

void ProgramStarterTest::failuresAreReported() {
    QFETCH(QByteArray, commandLine);
    QFETCH(QByteArray, workingDirectory);
    QFETCH(QString, expected);
    // An empty directory as the whole PATH makes sure that no terminal of the machine is found;
    // the row "no terminal" depends on it.
    qputenv("PATH", QFile::encodeName(root()) + "/empty");
    const QString before = QDir::currentPath();
    starter_->start(commandLine, workingDirectory);
    QCOMPARE(QDir::currentPath(), before);
    // Exactly one message: a failure must be neither silent nor told twice.
    QCOMPARE(messages_.shown.size(), size_t(1));
    QVERIFY2(messages_.shown[0].text.contains(expected), qPrintable(messages_.shown[0].text));
    QCOMPARE(messages_.shown[0].buttons, MessageButtons::Ok);
    QCOMPARE(messages_.shown[0].title, kAppTitle);
    // Gives a program that was started by mistake time to leave its record before the test checks
    // that there is none.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(recordFile_));
    QVERIFY(desktop_.opened.isEmpty());
}

void ProgramStarterTest::fileManagerStandInAsksTheDesktopFileManager_data() {
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("uri");
    // Percent-encodes the bytes of the path but keeps its slashes, so "my docs" becomes my%20docs
    // and the byte 0xff becomes %FF. The result is plain ASCII, which makes the Latin-1 conversion
    // exact.
    const QString r = QString::fromLatin1(QFile::encodeName(root()).toPercentEncoding("/"));
    QTest::newRow("path") << QByteArray(" /n,/e,/root,\"c:\\my docs\"")
                          << "file://" + r + "/my%20docs";
    QTest::newRow("name that is not UTF-8")
        << QByteArray(" /n,\"c:\\odd\xff\"") << "file://" + r + "/odd%FF";
    QTest::newRow("empty path is the home folder")
        << QByteArray(" /n,/root,\"\"")
        << "file://" +
               QString::fromLatin1(QFile::encodeName(QDir::homePath()).toPercentEncoding("/"));
}

void ProgramStarterTest::fileManagerStandInAsksTheDesktopFileManager() {
    if (busAddress_.isEmpty())
        QSKIP("dbus-daemon is not available");
    QFETCH(QByteArray, tail);
    QFETCH(QString, uri);
    // A separate connection with its own name, so the fake sits on the bus as another program
    // would, apart from the application's session connection.
    QDBusConnection service =
        QDBusConnection::connectToBus(busAddress_, QStringLiteral("fake-file-manager"));
    FakeFileManager fileManager;
    // The object is registered before the name is claimed, so whoever finds the name also finds
    // the object.
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(kFileManager));
    starter_->start(explorerLine(tail));
    // The waiting macro runs the event loop, which the fake needs to receive the call.
    QTRY_COMPARE(fileManager.shown, QStringList{uri});
    QCOMPARE(messages_.texts(), QStringList());
    // The desktop handler must stay unused: otherwise the folder would open twice.
    QVERIFY(desktop_.opened.isEmpty());
    // Gives up the name, so the fallback test that follows finds no file manager on the bus.
    service.unregisterService(kFileManager);
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
}

// Nobody owns the file manager's name here, or there is no bus at all; either way the folder must
// reach the URL handler without a message to the user.
void ProgramStarterTest::fileManagerStandInFallsBackToTheDesktop() {
    starter_->start(explorerLine(" /n,\"c:\\my docs\""));
    QTRY_COMPARE(desktop_.opened.size(), 1);
    QCOMPARE(desktop_.opened[0].toEncoded(),
             "file://" + QFile::encodeName(root()).toPercentEncoding("/") + "/my%20docs");
    QCOMPARE(messages_.texts(), QStringList());
}

// Written out instead of QTEST_MAIN, because the bus has to be in the environment before
// QApplication exists. The order also makes the bus outlive the application.
int main(int argc, char** argv) {
    PrivateBus bus;
    QApplication app(argc, argv);
    ProgramStarterTest test(bus.address);
    return QTest::qExec(&test, argc, argv);
}

#include "test_launch_program_starter.moc"
