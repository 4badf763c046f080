/*
 * Works the properties dialog as a user does, with clicks and key presses on widgets found by
 * object name, over a real settings form and settings file. The fixture writes the file and loads
 * it into the form, the dialog edits the form, and OK writes it back, so the tests compare
 * widgets, form, file contents, messages asked and rebuilds requested. Much of it turns on the
 * form's DrivesChanged flag: moving a drive or editing the skip list sets it, saving clears it,
 * Cancel leaves it, and OK asks about a rebuild while it is set.
 */
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "ScriptedFileChooser.h"
#include "SettingsFixture.h"
#include "platform/desktop/UiFont.h"
#include "windows/DialogButton.h"
#include "windows/PropertiesDialog.h"

using namespace zelkor;

namespace {

// The dialog over a settings form loaded from a settings file of its own; rebuilds recorded.
struct Dialog : test::SettingsFixture {
    // The form has to be loaded before the dialog is built over it. The callbacks passed to the
    // dialog reload the file, save the settings and record the drives to rebuild. They capture
    // this, so a Dialog must stay where it was constructed.
    explicit Dialog(const QByteArray& settingsFile = "[Config]\r\nDrives=c\r\n") {
        put(settingsFile);
        load();
        dialog = std::make_unique<PropertiesDialog>(
            form, PropertiesDialogServices{messages, files, [this] { load(); },
                                           [this] { return WriteIni(settings()); },
                                           [this](const QString& drives) { rebuilds << drives; }});
        dialog->show();
    }
    template <typename W>
    W& widget(const char* name) {
        // The lookup goes by type as well as name, so a widget of another class counts as missing.
        // qFatal then ends the run with the name, instead of a null reference failing somewhere
        // later.
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no widget %s", name);
        return *w;
    }
    QListWidget& available() { return widget<QListWidget>("DriveListFree"); }
    QListWidget& selected() { return widget<QListWidget>("DrivesListSel"); }
    // Goes through the real button, so a disabled one ignores the click just as it would for a
    // user.
    void click(const char* button) { widget<QPushButton>(button).click(); }

    test::ScriptedFileChooser files;
    QStringList rebuilds;
    // Declared last so that it is destroyed first, while the file chooser and the list of rebuilds
    // it uses still exist.
    std::unique_ptr<PropertiesDialog> dialog;
};

const QString kUpdateQuestion = QStringLiteral(
    "Directory Logging options have been changed.  Do you wish to update the Data File?");

}  // namespace

class PropertiesDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheFormAndItsCaptions();
    void okAfterAMoveAsksOnceAndSavesWhateverTheAnswer();
    void aMoveAndBackStillCounts();
    void anEditOfTheSkipListAsksAsAMoveDoes();
    void cancelRestoresTheStoredSettingsAndKeepsTheFlag();
    void aMoveWithNothingHighlightedDoesNothing();
    void refreshAllOrTheHighlightedDrive();
    void okWithoutADataFileStaysOpen();
    void browseKeepsTheLastChosenFile();
    void useWindowExplorerSwitchesTheGroups();
    void checkBoxClicksReachTheForm();
    void theCloseBoxAsksForAnUnload();
};

void PropertiesDialogTest::showsTheFormAndItsCaptions() {
    Dialog d;
    QCOMPARE(d.dialog->windowTitle(), QStringLiteral("Properties"));
    QCOMPARE(d.selected().count(), 1);
    QCOMPARE(d.selected().item(0)->text(), QStringLiteral("c: [/]"));
    // The drives d and e, which the settings file does not select.
    QCOMPARE(d.available().count(), 2);
    QCOMPARE(d.available().selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(d.selected().selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(d.widget<QLineEdit>("DataFile").text(),
             QStringLiteral("/home/Me/.local/share/zelkor/dir.dat"));
    QCOMPARE(d.widget<QLineEdit>("DataFile").cursorPosition(), 0);  // the path's start in view
    QVERIFY(d.widget<QPushButton>("Command1").isDefault());
    QVERIFY(!d.widget<QCheckBox>("AbsoluteMatch").isEnabled());  // Strict Match cleared by the load
    QVERIFY(d.widget<QCheckBox>("SystemTray").isChecked());
    QCOMPARE(d.widget<QGroupBox>("BrowseArea").title(), QStringLiteral("Custom Explorer Shell"));
    QVERIFY(!d.widget<QGroupBox>("BrowseArea").isEnabled());
    QVERIFY(d.widget<QLabel>("Label4").text().startsWith("SendKeys only worked intermittantly"));

    // Every caption shows whole in the one UI font.
    QCOMPARE(QFontInfo(d.dialog->font()).family(), QFontInfo(uiFont()).family());
    // findChildren also returns widgets on tab pages that are not in front, so captions there are
    // measured too. The size hint includes the check mark's box as well as the text.
    for (auto* box : d.dialog->findChildren<QCheckBox*>())
        QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
    for (auto* button : d.dialog->findChildren<DialogButton*>()) {
        // The ampersand marks the access key and is not drawn, so it is taken out before
        // measuring. The same is done for the frames and tabs below.
        const int text = button->fontMetrics().horizontalAdvance(button->text().remove(u'&'));
        QVERIFY2(text <= button->captionRoom(), qPrintable(button->text()));
    }
    for (auto* frame : d.dialog->findChildren<QGroupBox*>()) {
        const int text = frame->fontMetrics().horizontalAdvance(frame->title().remove(u'&'));
        // The title must leave at least 16 pixels of the frame's width free.
        QVERIFY2(text + 16 <= frame->width(), qPrintable(frame->title()));
    }
    for (auto* label : d.dialog->findChildren<QLabel*>()) {
        // A wrapping label can always be made narrow enough, so what counts is whether its lines
        // fit the height; a single-line label is judged by its width.
        const bool fits = label->wordWrap()
                              ? label->heightForWidth(label->width()) <= label->height()
                              : label->sizeHint().width() <= label->width();
        QVERIFY2(fits, qPrintable(label->text()));
    }
    auto& tabs = *d.dialog->findChild<QTabBar*>();
    for (int i = 0; i < tabs.count(); ++i) {
        const int text = tabs.fontMetrics().horizontalAdvance(tabs.tabText(i).remove(u'&'));
        QVERIFY2(text < tabs.tabRect(i).width(), qPrintable(tabs.tabText(i)));
    }
}

void PropertiesDialogTest::okAfterAMoveAsksOnceAndSavesWhateverTheAnswer() {
    Dialog d;
    d.available().setCurrentRow(0);  // d: [/home]
    d.click("Select");
    QVERIFY(d.form.DrivesChanged);
    QCOMPARE(d.selected().count(), 2);
    // No declines just the rebuild. The dialog still closes, the file still gets both drives and
    // the flag is cleared.
    d.messages.answers = {MessageAnswer::No};
    d.click("Command1");
    QCOMPARE(d.messages.texts(), QStringList{kUpdateQuestion});
    QCOMPARE(d.messages.shown[0].buttons, MessageButtons::YesNoQuestion);
    QCOMPARE(d.messages.shown[0].title, QStringLiteral("Update Data File?"));
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(d.rebuilds.isEmpty());
    QVERIFY(d.contents().contains("Drives=c,d\r\n"));
    QVERIFY(!d.form.DrivesChanged);

    d.dialog->show();
    d.click("Command1");  // nothing moved since: no question
    QCOMPARE(d.messages.shown.size(), std::size_t(1));

    d.dialog->show();
    // Drive d was added after c, so it is in row 1. Moving it back sets the flag again, and this
    // time Yes leads to a rebuild.
    d.selected().setCurrentRow(1);
    d.click("Deselect");
    d.messages.answers = {MessageAnswer::Yes};
    d.click("Command1");
    // One entry in total, which also shows that the two earlier OKs requested none.
    QCOMPARE(d.rebuilds, QStringList{"All"});
}

void PropertiesDialogTest::aMoveAndBackStillCounts() {
    Dialog d;
    d.available().setCurrentRow(0);
    d.click("Select");
    d.selected().setCurrentRow(1);
    d.click("Deselect");
    // The list is as it was loaded, yet OK still asks: the flag records that a move took place,
    // not that the lists differ.
    QCOMPARE(d.selected().count(), 1);
    d.click("Command1");
    QCOMPARE(d.messages.texts(), QStringList{kUpdateQuestion});
}

void PropertiesDialogTest::anEditOfTheSkipListAsksAsAMoveDoes() {
    Dialog d;
    d.dialog->findChild<QTabBar*>()->setCurrentIndex(2);
    // The settings file names neither this option nor SearchAsYouType, so these checks show the
    // defaults: the first on, the second off.
    QVERIFY(d.widget<QCheckBox>("KeepFresh").isChecked());
    d.widget<QCheckBox>("KeepFresh").click();  // not a logging option: no question
    QCheckBox& typing = d.widget<QCheckBox>("SearchAsYouType");
    QCOMPARE(typing.text(), QStringLiteral("Search as you type"));
    QVERIFY(!typing.isChecked());
    typing.click();
    d.click("Command1");
    QVERIFY(d.messages.shown.empty());
    QVERIFY(d.contents().contains("KeepFresh=False\r\n"));
    QVERIFY(d.contents().contains("SearchAsYouType=True\r\n"));

    d.dialog->show();
    // Typed instead of set, because QLineEdit emits textEdited for a user's typing but not for
    // setText().
    QTest::keyClicks(&d.widget<QLineEdit>("SkipDirectories"), "node_modules");
    QVERIFY(d.form.DrivesChanged);
    d.messages.answers = {MessageAnswer::Yes};
    d.click("Command1");
    // A single question for both OKs, so the first one, after the two check box clicks, asked
    // nothing.
    QCOMPARE(d.messages.texts(), QStringList{kUpdateQuestion});
    QCOMPARE(d.rebuilds, QStringList{"All"});
    QVERIFY(d.contents().contains("SkipDirectories=node_modules\r\n"));
}

void PropertiesDialogTest::cancelRestoresTheStoredSettingsAndKeepsTheFlag() {
    Dialog d;
    d.available().setCurrentRow(1);  // e
    d.click("Select");
    d.widget<QCheckBox>("HideOnOpen").click();
    QTest::keyClicks(&d.widget<QLineEdit>("DataFile"), "x");
    // Command2 is Cancel. It puts the stored values back for a moved drive, a check box and a
    // typed path alike.
    d.click("Command2");
    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(d.selected().count(), 1);
    QVERIFY(!d.form.isOn(Option::HideOnOpen));
    QCOMPARE(d.form.DataFile.text(), QStringLiteral("/home/Me/.local/share/zelkor/dir.dat"));
    // The flag outlives the restored lists, so the next OK asks although the selection equals the
    // stored one.
    QVERIFY(d.form.DrivesChanged);
    QVERIFY(d.messages.shown.empty());
    d.dialog->show();
    d.click("Command1");
    QCOMPARE(d.messages.texts(), QStringList{kUpdateQuestion});

    // Esc is Cancel.
    Dialog e;
    e.widget<QCheckBox>("HideOnOpen").click();
    QTest::keyClick(e.dialog.get(), Qt::Key_Escape);
    QVERIFY(!e.dialog->isVisible());
    QVERIFY(!e.form.isOn(Option::HideOnOpen));
}

void PropertiesDialogTest::aMoveWithNothingHighlightedDoesNothing() {
    Dialog d;
    // Neither list has a highlighted row yet. The clicks must leave both lists alone and must not
    // set the flag either, or OK would ask about a change that never happened.
    d.click("Select");
    d.click("Deselect");
    QCOMPARE(d.selected().count(), 1);
    QCOMPARE(d.available().count(), 2);
    QVERIFY(!d.form.DrivesChanged);
    d.available().setCurrentRow(0);  // and goes on working
    d.click("Select");
    QCOMPARE(d.selected().count(), 2);
}

void PropertiesDialogTest::refreshAllOrTheHighlightedDrive() {
    Dialog d;
    d.available().setCurrentRow(0);
    d.click("Select");  // unsaved: c and d
    // Only one answer is scripted. The first click uses it up, and the second, with none left, is
    // answered Yes.
    d.messages.answers = {MessageAnswer::No};
    d.click("Refreshbtn");
    QCOMPARE(d.messages.texts(), QStringList{"Are you sure you wish to update ALL the drives?"});
    QCOMPARE(d.messages.shown[0].title, QStringLiteral("Drive Update"));
    QVERIFY(d.rebuilds.isEmpty());
    QVERIFY(d.dialog->isVisible());

    d.click("Refreshbtn");  // Yes
    // Updating all drives takes the form as it stands: d stays selected but is not written to the
    // file, and the flag stays set for a later OK.
    QCOMPARE(d.rebuilds, QStringList{"All"});
    QVERIFY(!d.dialog->isVisible());
    QCOMPARE(d.form.selectedDrives(), (QStringList{"c: [/]", "d: [/home]"}));
    QVERIFY(d.contents().contains("Drives=c\r\n"));  // nothing saved
    QVERIFY(d.form.DrivesChanged);

    d.dialog->show();
    // A highlighted row in the selected list narrows the update to that drive. The question shows
    // the full entry "c: [/]", while the rebuild gets just the letter "c".
    d.selected().setCurrentRow(0);
    d.click("Refreshbtn");
    QCOMPARE(d.messages.texts().last(), QStringLiteral("Are you sure you wish to update c: [/]?"));
    QCOMPARE(d.rebuilds, (QStringList{"All", "c"}));
    // Unlike the update of all drives, this one saves the form before rebuilding, so d reaches the
    // file and the flag is cleared.
    QVERIFY(d.contents().contains("Drives=c,d\r\n"));  // saved first
    QVERIFY(!d.form.DrivesChanged);
}

void PropertiesDialogTest::okWithoutADataFileStaysOpen() {
    Dialog d;
    d.widget<QLineEdit>("DataFile").clear();
    QTest::keyClick(&d.widget<QLineEdit>("DataFile"), Qt::Key_Backspace);  // an edit by the user
    // Empties the path in the form itself, so the test does not depend on whether clearing the
    // widget reached it.
    d.form.DataFile.setText(QString());
    // Kept to show that the refused OK writes nothing at all, not merely no path.
    const QByteArray before = d.contents();
    d.click("Command1");
    QCOMPARE(d.messages.texts(), QStringList{"Please specify a data file path"});
    QVERIFY(d.dialog->isVisible());
    QCOMPARE(d.contents(), before);

    // A new path is saved at once.
    QTest::keyClicks(&d.widget<QLineEdit>("DataFile"), "/data/new.dat");
    d.click("Command1");
    QVERIFY(d.contents().contains("datafile=/data/new.dat\r\n"));
}

void PropertiesDialogTest::browseKeepsTheLastChosenFile() {
    // With UseExplorer off the custom shell group is enabled; otherwise the Browse button would
    // ignore the clicks.
    Dialog d("[Config]\r\nUseExplorer=False\r\n");
    d.click("Browse");  // cancelled, never chosen: empty
    QCOMPARE(d.form.CustomFileManagerPath.text(), QString());
    // An empty answer stands for a cancelled file chooser, so the next Browse picks a file and the
    // one after it is cancelled.
    d.files.answers = {"/usr/bin/thunar", ""};
    d.click("Browse");
    QCOMPARE(d.form.CustomFileManagerPath.text(), QStringLiteral("/usr/bin/thunar"));
    QTest::keyClicks(&d.widget<QLineEdit>("CustomFileManagerPath"), " --typed");
    d.click("Browse");  // cancelled: the last chosen file again
    QCOMPARE(d.form.CustomFileManagerPath.text(), QStringLiteral("/usr/bin/thunar"));
    QCOMPARE(d.files.titles.first(), QStringLiteral("Custom Explorer Shell Selection"));
    // The third chooser starts from the last chosen file, without the " --typed" added by hand.
    // The typed text is used neither as the starting point nor kept after the cancel.
    QCOMPARE(d.files.startedFrom, (QStringList{"", "", "/usr/bin/thunar"}));
}

void PropertiesDialogTest::useWindowExplorerSwitchesTheGroups() {
    Dialog d;
    d.dialog->findChild<QTabBar*>()->setCurrentIndex(1);
    auto custom = [&] {
        QList<bool> on;
        // The frame and the three controls in it are read one by one. isEnabled() is also false
        // for a widget whose parent is disabled, so a disabled frame is enough to turn all four
        // off.
        for (const char* name : {"BrowseArea", "caption1", "CustomFileManagerPath", "Browse"})
            on << d.dialog->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled();
        return on;
    };
    // The option is on after the load, so the first click turns it off: the custom shell controls
    // come on and the file manager options go off. The second click reverses this.
    d.widget<QCheckBox>("UseExplorer").click();
    QCOMPARE(custom(), (QList<bool>{true, true, true, true}));
    QVERIFY(!d.widget<QCheckBox>("FileManager").isEnabled());
    QVERIFY(!d.widget<QCheckBox>("OpenAsRoot").isEnabled());
    d.widget<QCheckBox>("UseExplorer").click();
    QCOMPARE(custom(), (QList<bool>{false, false, false, false}));
    QVERIFY(d.widget<QCheckBox>("FileManager").isEnabled());
}

void PropertiesDialogTest::checkBoxClicksReachTheForm() {
    Dialog d;
    d.widget<QCheckBox>("StrictMatch").click();
    QVERIFY(d.form.isOn(Option::StrictMatch));
    QVERIFY(d.widget<QCheckBox>("AbsoluteMatch").isEnabled());
    d.widget<QCheckBox>("TitleBar").click();
    // Takes the last two calls, so reactions recorded earlier, such as during the load, do not
    // matter. The order of the pair is part of the check.
    QCOMPARE(d.reactions.calls.mid(d.reactions.calls.size() - 2),
             (QStringList{"UpdateTitleBar", "ToggleTB"}));
    // The opposite direction from the clicks above: the form changes first and the check box has
    // to follow.
    d.form.Toggle("TitleBar");  // a hot key: the box shows it
    QVERIFY(!d.widget<QCheckBox>("TitleBar").isChecked());
    // Access keys are handled as shortcuts, which work only in the active window.
    d.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.dialog.get()));
    QTest::keyClick(d.dialog.get(), Qt::Key_M, Qt::AltModifier);  // "Strict &Match"
    // An access key presses a check box with an animated click that finishes a little later, so
    // the state is polled. The option was on from the click above and goes off here.
    QTRY_VERIFY(!d.form.isOn(Option::StrictMatch));
    // A frame's access key: its first control. "C&lear Search after Launch" shares the key, so
    // presses take turns between the two, as in a Windows dialog.
    QTest::keyClick(d.dialog.get(), Qt::Key_L, Qt::AltModifier);  // "Drives to &Log"
    // When two controls share an access key, Qt only moves the focus between them and clicks
    // neither. If the first press landed on the check box, the second reaches the list.
    if (QApplication::focusWidget() != &d.available())
        QTest::keyClick(d.dialog.get(), Qt::Key_L, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), &d.available());
}

void PropertiesDialogTest::theCloseBoxAsksForAnUnload() {
    Dialog d;
    // Read before closing, so that the request seen afterwards is known to come from the close
    // box.
    QVERIFY(!d.dialog->unloadRequested());
    d.dialog->close();
    // Closing hides the dialog but does not destroy it: the object still answers, and its owner
    // can act on the request.
    QVERIFY(!d.dialog->isVisible());
    QVERIFY(d.dialog->unloadRequested());
    QVERIFY(d.messages.shown.empty());
}

QTEST_MAIN(PropertiesDialogTest)
#include "test_properties_dialog.moc"
