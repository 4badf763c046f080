/*
 * Runs the whole program on a test fixture and checks what start-up and the first commands leave
 * behind: messages, the loaded directory list, the bar's place, started command lines and exit
 * codes. Each test builds its own Program and puts the files, lock, drives or answers it needs in
 * place before calling start, because start-up reads them. It then acts through the bar, a dialog
 * or the app object and compares what the fixture recorded. A plain start returns with the list
 * already loaded; one test asks for a start that is still loading, to cover searches typed in
 * between.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "ProgramFixture.h"
#include "database/TextSearch.h"
#include "windows/FindDialog.h"
#include "windows/PropertiesDialog.h"

using namespace zelkor;

using test::Program;

class MainBarStartupTest : public QObject {
    Q_OBJECT

private slots:
    void secondInstanceEndsAfterItsMessage();
    void startUpLoadsAndShowsTheBarAtTheLowerRight();
    void searchAndOpenTheFirstMatch();
    void aSearchAskedWhileLoadingIsAnsweredOnceLoaded_data();
    void aSearchAskedWhileLoadingIsAnsweredOnceLoaded();
    void emptySearchOpensAnEmptyPath();
    void noSelectedDriveIsReportedAfterLoading_data();
    void noSelectedDriveIsReportedAfterLoading();
    void missingDataFileIsBuiltOnYes();
    void exitAppEndsTheProcess();
    void theCloseBoxDiscardsUnsavedChanges();
    void aNewDataFileServesFromTheNextStart();
    void toggleReportsANameWithoutABox();
    void theDataFileOfOldMovesToTheDataFolder();
};

// Older versions kept the default data file beside the settings, and a save wrote its path
// there.
void MainBarStartupTest::theDataFileOfOldMovesToTheDataFolder() {
    Program p;
    p.write("dir.dat", "\"c:\\usr\"\r\n");
    p.write("Zelkor!.ini",
            "[Config]\r\nDrives=c\r\ndatafile=" + QFile::encodeName(p.folder()) + "/dir.dat\r\n");
    p.start();
    QVERIFY(p.messages.shown.empty());
    // The searcher, the properties field and the disk have to agree. The single entry of the old
    // file is still found, so the contents moved along with the path.
    QCOMPARE(p.app->Searcher()->datafile(), p.dataFile());
    QCOMPARE(p.app->Searcher()->DirList().size(), std::size_t(1));
    QCOMPARE(p.app->Properties().DataFile.text(), p.dataFile());
    // A copy left at the old place would fail here: the file is moved, not duplicated.
    QVERIFY(!QFile::exists(p.folder() + "/dir.dat"));
}

void MainBarStartupTest::theCloseBoxDiscardsUnsavedChanges() {
    Program p;
    p.writeData("\"c:\\usr\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\n");
    p.start();
    // The callback plays the user while the modal dialog is up, so it also has to end the dialog
    // itself.
    p.propertiesUser = [](PropertiesDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("HideOnOpen"))->click();
        dialog.close();
    };
    p.app->showPropertiesModal();
    QCOMPARE(p.propertiesShown, 1);
    // Closing by the close box drops the dialog object, while Cancel, further down, keeps it. The
    // changed check box must not survive in either the dialog or the settings.
    QVERIFY(!p.app->propertiesDialog());
    QVERIFY(!p.app->settings().isOn(Option::HideOnOpen));  // loaded afresh from the file
    QCOMPARE(p.app->Properties().DrivesChanged, false);
    p.propertiesUser = [](PropertiesDialog& dialog) { dialog.cancelClicked(); };
    p.app->showPropertiesModal();  // the next use shows a new dialog
    QCOMPARE(p.propertiesShown, 2);
    QVERIFY(p.app->propertiesDialog());
}

void MainBarStartupTest::aNewDataFileServesFromTheNextStart() {
    Program p;
    p.writeData("\"c:\\usr\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\n");
    p.start();
    p.propertiesUser = [](PropertiesDialog& dialog) {
        auto* dataFile = dialog.findChild<QLineEdit*>(QStringLiteral("DataFile"));
        // Selects the path already in the field, so that the typed one replaces it instead of
        // being added to it.
        dataFile->selectAll();
        QTest::keyClicks(dataFile, "/data/Other.dat");
        dialog.okClicked();
    };
    p.app->showPropertiesModal();
    // OK writes the new path to the settings file at once, but the running searcher stays on the
    // file it loaded. The two differ until the program starts again.
    QVERIFY(p.settingsFile().contains("datafile=/data/Other.dat"));
    QCOMPARE(p.app->Searcher()->datafile(), p.dataFile());
}

void MainBarStartupTest::toggleReportsANameWithoutABox() {
    Program p;
    p.writeData("\"c:\\usr\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\n");
    p.start();
    // The name is given in lower case and still reaches Option::AbsoluteMatch.
    p.app->Toggle(QStringLiteral("absolutematch"));  // disabled, flipped all the same
    QVERIFY(p.app->settings().isOn(Option::AbsoluteMatch));
    p.app->Toggle(QStringLiteral("NoSuchBox"));
    QCOMPARE(p.messages.texts(), QStringList{"Property Toggle Error: Contol=NoSuchBox"});
}

void MainBarStartupTest::secondInstanceEndsAfterItsMessage() {
    Program p;
    // A lock that is not free stands for an instance already running. It must be set before start,
    // which asks for it.
    p.lock.free = false;
    p.start();

    QCOMPARE(p.messages.texts(), QStringList{"Already Running Zelkor!"});
    QCOMPARE(p.messages.shown[0].buttons, MessageButtons::Ok);
    QCOMPARE(p.messages.shown[0].title, QStringLiteral("Zelkor!"));
    QCOMPARE(p.process.exitCodes, std::vector<int>{0});
    // Start-up has to stop before it builds anything: no bar, no searcher and no other top-level
    // window may exist after the message.
    QVERIFY(!p.app->mainDialog());
    QVERIFY(!p.app->Searcher());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void MainBarStartupTest::startUpLoadsAndShowsTheBarAtTheLowerRight() {
    Program p;
    p.writeData("\"c:\\usr\"\r\n\"c:\\usr\\share\"\r\n");
    // The three switches are spelled True, true and TRUE. The caption checked below needs all of
    // them on, so it also proves that the case of the value does not matter.
    p.write("Zelkor!.ini",
            "[Config]\r\nTitleBar=True\r\nOptionString=true\r\nStrictMatch=TRUE\r\n"
            "Drives=c\r\n");
    p.start();

    QVERIFY(p.messages.shown.empty());
    QVERIFY(!p.process.ended());
    QCOMPARE(p.app->values().StartingUp, false);
    QCOMPARE(p.app->values().WindowsDir, p.folder());
    QCOMPARE(p.app->values().AppVersion, QStringLiteral("2.5.22"));
    QCOMPARE(p.app->Searcher()->datafile(), p.dataFile());
    QCOMPARE(p.app->Searcher()->DirList().size(), std::size_t(2));

    QVERIFY(p.bar().isVisible());
    // The default top, one title bar above the bottom, would put the lower part of a bar with
    // a title bar below the screen: the whole bar, title and frame included, stands on it.
    const int barWithTitle = p.bar().height() + p.screen.titleBar;
    // QRect::bottom() is the last row inside the area, hence the + 1. With an area from 0 to 599,
    // a bar 30 high and a title bar of 20, the top must be 599 + 1 - 50 = 550. Sideways, the
    // frame's right edge meets the screen's edge.
    QCOMPARE(p.bar().pos(), QPoint(p.screen.fullScreenWidthPx() - p.bar().frameGeometry().width(),
                                   p.screen.area.bottom() + 1 - barWithTitle));
    QCOMPARE(p.bar().windowTitle(), QStringLiteral("Zelkor! - S"));
    QVERIFY(!p.app->findDialog()->isVisible());
}

void MainBarStartupTest::searchAndOpenTheFirstMatch() {
    Program p;
    // Zebra2 comes first in the file, yet c:\a\zebra is the one opened below: the first match is
    // the first in the order of the results, not of the file.
    p.writeData("\"c:\\b\\Zebra2\"\r\n\"c:\\a\\zebra\"\r\n\"c:\\a\\other\"\r\n");
    p.write("Zelkor!.ini",
            "[Config]\r\nUseExplorer=False\r\nCustomFileManagerPath=/opt/fm --new\r\n");
    p.start();
    QVERIFY(QTest::qWaitForWindowActive(&p.bar()));

    p.typeInBar("zebra");
    QCOMPARE(p.bar().History().Entries(), std::vector<QString>{"zebra"});
    QVERIFY(p.app->findDialog()->isVisible());
    // QApplication::focusWidget() is null while none of the program's windows is active, so the
    // wait has to come before the key press.
    QVERIFY(QTest::qWaitForWindowActive(p.app->findDialog()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // With UseExplorer off, the custom command is used as written, its own argument included, and
    // the quoted path is added at its end.
    QCOMPARE(p.starter.commandLines(), std::vector<QByteArray>{"/opt/fm --new \"c:\\a\\zebra\""});
    QVERIFY(!p.app->findDialog()->isVisible());
    QVERIFY(p.bar().isVisible());
}

// The columns are the terms typed one after another during loading, then the result rows and the
// messages expected once loading has ended.
void MainBarStartupTest::aSearchAskedWhileLoadingIsAnsweredOnceLoaded_data() {
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");

    // Sorted by path, the reverse of their order in the data file. The term zebra also finds
    // Zebra2, so case is ignored.
    const QStringList zebras{"c:\\a\\zebra", "c:\\b\\Zebra2"};
    QTest::newRow("found") << QStringList{"zebra"} << zebras << QStringList{};
    QTest::newRow("not found") << QStringList{"gnu"} << QStringList{} << QStringList{"Not found"};
    // The earlier term gnu would have given a "Not found" message. None is expected, because a
    // later search replaces the waiting one.
    QTest::newRow("the last one asked") << QStringList{"gnu", "zebra"} << zebras << QStringList{};
}

void MainBarStartupTest::aSearchAskedWhileLoadingIsAnsweredOnceLoaded() {
    QFETCH(QStringList, asked);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);

    Program p;
    p.writeData("\"c:\\b\\Zebra2\"\r\n\"c:\\a\\zebra\"\r\n\"c:\\a\\other\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\n");
    // Load::Running makes start return before the list is in, which is the state this test needs.
    p.start({}, Program::Load::Running);
    QVERIFY(p.bar().isVisible());
    // The list is taken in by the event loop, which has not run yet.
    for (const QString& term : asked) {
        // Empties the box first, so that each term stands alone and does not join the one before
        // it.
        p.bar().SearchString().clear();
        p.typeInBar(term);
    }
    // Still loading: neither results nor a "Not found" message may appear before the list can be
    // searched.
    QVERIFY(p.app->Searcher()->loading());
    QVERIFY(!p.app->findDialog()->isVisible());
    QVERIFY(p.messages.shown.empty());

    // QTRY_VERIFY runs the event loop while it waits, and that is what lets the loading finish.
    QTRY_VERIFY(!p.app->Searcher()->loading());
    QCOMPARE(p.app->Searcher()->DirList().size(), std::size_t(3));
    QCOMPARE(p.messages.texts(), messages);
    // The results window opens only if something was found; otherwise the message is the whole
    // answer.
    QCOMPARE(p.app->findDialog()->isVisible(), !rows.isEmpty());
    ResultsModel& results = p.app->Searcher()->results();
    QStringList shown;
    for (int row = 0; row < results.rowCount(); ++row) shown << QString(results.pathAt(row));
    QCOMPARE(shown, rows);
}

void MainBarStartupTest::missingDataFileIsBuiltOnYes() {
    Program p;
    QTemporaryDir tree;
    // mkpath also creates src, so the tree holds src, src/zelkor and docs. These are the three
    // entries expected below, the root itself not being counted.
    QVERIFY(QDir(tree.path()).mkpath("src/zelkor"));
    QVERIFY(QDir(tree.path()).mkpath("docs"));
    // Drive c stands for the temporary folder, so the scan touches nothing else.
    p.drives.roots = {{'c', QFile::encodeName(tree.path())}};
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\n");
    p.messages.answers = {MessageAnswer::Yes};
    p.start();

    QCOMPARE(p.messages.texts(), QStringList{"Do you wish to create the Directory DB?"});
    QCOMPARE(p.app->Searcher()->DirList().size(), std::size_t(3));
    QFile written(p.dataFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The file holds drive paths with backslashes, quoted and ended by CR LF. The real location of
    // the temporary tree does not show in them.
    QVERIFY(bytes.contains("\"c:\\src\\zelkor\"\r\n"));
    QVERIFY(bytes.contains("\"c:\\docs\"\r\n"));
    QVERIFY(p.bar().isVisible());
}

void MainBarStartupTest::emptySearchOpensAnEmptyPath() {
    Program p;
    p.writeData("\"c:\\usr\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\n");
    p.start();

    p.typeInBar(QString());
    QCOMPARE(p.bar().History().Entries(), std::vector<QString>{QString()});
    // The empty term is passed on as an empty quoted path instead of being searched for, and it is
    // kept in the history like other terms. The explorer is taken from the folder that WindowsDir
    // names.
    QCOMPARE(p.starter.commandLines(),
             std::vector<QByteArray>{QFile::encodeName(p.folder()) + "/explorer /n,/root,\"\""});
    QVERIFY(p.messages.shown.empty());
}

void MainBarStartupTest::noSelectedDriveIsReportedAfterLoading_data() {
    QTest::addColumn<bool>("withDataFile");
    QTest::addColumn<QStringList>("messages");

    const QString noDrives = QStringLiteral(
        "No Drives have been selected!  Please Select some from the properties page.");
    QTest::newRow("data file present") << true << QStringList{noDrives};
    // Without a data file its own message comes first, and the one about the drives still follows.
    QTest::newRow("no data file either")
        << false
        << QStringList{QStringLiteral("No Drives have been selected, and no Data File found.  "
                                      "Please use the properties window to select drives to log."),
                       noDrives};
}

void MainBarStartupTest::noSelectedDriveIsReportedAfterLoading() {
    QFETCH(bool, withDataFile);
    QFETCH(QStringList, messages);

    Program p;
    if (withDataFile)
        p.writeData("\"c:\\usr\"\r\n");
    // No settings file is written, so no drive is selected at start-up.
    p.start();

    QCOMPARE(p.messages.texts(), messages);
    QCOMPARE(p.propertiesShown, messages.size());  // the dialog after each message
    QCOMPARE(p.messages.shown.back().buttons, MessageButtons::Ok);
    QCOMPARE(p.messages.shown.back().title, QStringLiteral("Zelkor!"));
    QVERIFY(!p.process.ended());
    QCOMPARE(p.app->values().StartingUp, false);
    QVERIFY(p.bar().isVisible());
}

void MainBarStartupTest::exitAppEndsTheProcess() {
    Program p;
    p.writeData("");
    p.start();
    p.bar().close();  // the window manager's close asks for the same end
    p.app->ExitApp();
    // The fixture only records the exit codes and the test goes on, so both requests are seen,
    // each with code 0.
    QCOMPARE(p.process.exitCodes, (std::vector<int>{0, 0}));
}

// The Q_OBJECT class is defined in this .cpp, so its moc code has to be included here, after the
// class.
QTEST_MAIN(MainBarStartupTest)
#include "test_mainbar_startup.moc"
