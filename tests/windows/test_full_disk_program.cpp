/*
 * Runs the program from a folder that links to a small mounted file system, takes away the room or
 * the right to write, and then gives one command. The order counts: the settings and data files
 * are written and the program started while writing still works, so the failure falls on the
 * command. The last message, the exit code, the files' bytes and the list of files left behind are
 * then compared.
 */
#include <QDir>
#include <QFile>
#include <QtTest>

#include "ProgramFixture.h"
#include "SmallFileSystem.h"
#include "TreeFixture.h"
#include "app/ProgramCommands.h"

using namespace zelkor;

namespace {

// The marker tells a file that cannot be opened from an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

// The program with its folder on a small file system that becomes full or read-only while it
// runs: Remember Window Pos and a rebuild each report the cause and keep the previous file.
class FullDiskProgramTest : public QObject {
    Q_OBJECT

private slots:
    void saveAndRebuildSayWhyAndKeepTheFiles_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("rebuild");
        for (bool rebuild : {false, true}) {
            const char* action = rebuild ? "rebuild" : "remember window pos";
            QTest::addRow("%s, full", action) << false << "No space left on device" << rebuild;
            QTest::addRow("%s, read-only", action) << true << "Read-only file system" << rebuild;
        }
    }

    void saveAndRebuildSayWhyAndKeepTheFiles() {
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        QFETCH(bool, rebuild);
        test::SmallFileSystem small;
        // Where mounting is not possible the test is skipped, not failed.
        if (!small.active())
            QSKIP("cannot mount a small file system here");
        test::TreeFixture tree;
        tree.wide("t", 20);
        test::Program p;
        p.drives.roots = {{'t', QByteArray::fromStdString(tree.at("t"))}};
        // The program's folder is the small file system.
        QVERIFY(QDir(p.folder()).removeRecursively());
        // A link cannot replace an existing folder, so that is removed first. From here on, what
        // is written to the program's folder lands on the small file system.
        QVERIFY(QFile::link(small.path(), p.folder()));
        const QByteArray settings = "[Config]\nDrives=t\nPosX=10\nPosY=20\n";
        const QByteArray data = "\"t:\\old\"\r\n";
        p.write("Zelkor!.ini", settings);
        p.write("dir.dat", data);
        p.start();
        // Nothing reported so far, so a message found later comes from the command.
        QVERIFY(p.messages.shown.empty());

        if (readOnly) {
            QVERIFY(small.makeReadOnly());
        } else {
            // QFile buffers, so a write can succeed with the disk full; the flush is what meets
            // the error. The filler stays in place and keeps the room taken.
            QFile filler(small.filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        // Away from the 10, 20 in the settings, so there is a new position to save.
        p.bar().move(30, 40);
        if (rebuild)
            p.app->commands()->UpdateAll();
        else
            p.app->commands()->RememberWindowPos();

        const QString prefix = rebuild ? "WriteData Error: " : "WriteIni Error: ";
        const QStringList texts = p.messages.texts();
        QVERIFY2(!texts.isEmpty(), "no message");
        QVERIFY2(texts.last().startsWith(prefix) && texts.last().endsWith(": " + reason),
                 qPrintable(texts.join(" | ")));
        QCOMPARE(p.process.exitCodes, std::vector<int>{1});
        QCOMPARE(contents(small.filePath("Zelkor!.ini")), settings);
        QCOMPARE(contents(small.filePath("dir.dat")), data);
        // The full list is compared, so a half-written temporary file left behind would fail.
        QStringList expected = {"Zelkor!.ini", "dir.dat"};
        if (!readOnly)
            expected << "filler";
        if (!readOnly && rebuild)
            expected << "dir.dat.lock";  // empty, it takes no room
        QStringList names = QDir(small.path()).entryList(QDir::Files | QDir::Hidden);
        // This file may be there or not; removeAll does nothing without it.
        names.removeAll("drives.ini");
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }
};

QTEST_MAIN(FullDiskProgramTest)
#include "test_full_disk_program.moc"
