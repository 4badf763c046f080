#include <QtTest>

#include "NoSearch.h"
#include "MemorySettings.h"
#include "windows/MainDialog.h"

using namespace zelkor;
using zelkor::test::NoSearch;

// The bar's caption: the program's name with the letters of the options that are on, shown
// only while the title bar is on; the window is frameless while its caption is empty. With or
// without it, the bar offers no way to minimize it, and comes back when minimized anyway.
class MainBarTitleTest : public QObject {
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void togglingTwiceRemovesTheTitleBarAgain();
    void noMinimizeOrMaximizeButton();
    void comesBackWhenMinimized_data();
    void comesBackWhenMinimized();
};

void MainBarTitleTest::caption_data() {
    QTest::addColumn<bool>("titleBar");
    QTest::addColumn<bool>("optionString");
    QTest::addColumn<QList<Option>>("checked");
    QTest::addColumn<QString>("caption");

    // In the order of the letters they give: S, A, R, M, C, H.
    const QList<Option> all = {Option::StrictMatch, Option::AbsoluteMatch,    Option::OpenAsRoot,
                               Option::FileManager, Option::ClearAfterLaunch, Option::HideOnOpen};
    QTest::newRow("no title bar whatever the letters") << false << true << all << QString();
    QTest::newRow("letters only with OptionString") << true << false << all << "Zelkor!";
    QTest::newRow("strict, absolute, clear")
        << true << true
        << QList<Option>{Option::StrictMatch, Option::AbsoluteMatch, Option::ClearAfterLaunch}
        << "Zelkor! - SAC";
    QTest::newRow("strict and clear")
        << true << true << QList<Option>{Option::StrictMatch, Option::ClearAfterLaunch}
        << "Zelkor! - SC";
    QTest::newRow("no A without S")
        << true << true << QList<Option>{Option::AbsoluteMatch, Option::ClearAfterLaunch}
        << "Zelkor! - C";
    // With no letter left to show, the dash goes too, and the bare name remains.
    QTest::newRow("absolute alone gives no letters")
        << true << true << QList<Option>{Option::AbsoluteMatch} << "Zelkor!";
    QTest::newRow("none checked") << true << true << QList<Option>{} << "Zelkor!";
    QTest::newRow("all six in order") << true << true << all << "Zelkor! - SARMCH";
    // The options are listed backwards here; the letters keep their fixed order.
    QTest::newRow("root, manager, hide")
        << true << true
        << QList<Option>{Option::HideOnOpen, Option::FileManager, Option::OpenAsRoot}
        << "Zelkor! - RMH";
}

void MainBarTitleTest::caption() {
    QFETCH(bool, titleBar);
    QFETCH(bool, optionString);
    QFETCH(QList<Option>, checked);
    QFETCH(QString, caption);

    MemorySettings settings;
    // Sets all six options, the unchecked ones to off, because a fresh MemorySettings has some of
    // them on: the next test gets S and C without setting either.
    for (Option option : {Option::StrictMatch, Option::AbsoluteMatch, Option::OpenAsRoot,
                          Option::FileManager, Option::ClearAfterLaunch, Option::HideOnOpen})
        settings.setOn(option, checked.contains(option));
    settings.setOn(Option::OptionString, optionString);
    settings.setOn(Option::TitleBar, titleBar);

    std::vector<bool> marks;
    NoSearch searcher;
    MainDialogHooks hooks;
    hooks.markTitleBarItem = [&](bool on) { marks.push_back(on); };
    MainDialog bar(searcher, settings, hooks);
    bar.show();
    // The bar starts without a title bar even when the setting is on, so a single toggle turns it
    // on. The other branch only refreshes the caption and must leave it empty.
    if (titleBar)
        bar.ToggleTB();
    else
        bar.UpdateTitleBar();

    QCOMPARE(bar.TitleBarOn(), titleBar);
    QCOMPARE(bar.windowTitle(), caption);
    // An empty caption and a frameless window go together, in both directions.
    QCOMPARE(bar.windowFlags().testFlag(Qt::FramelessWindowHint), caption.isEmpty());
    // Qt hides a window when its flags change, so this fails if the bar is not shown again
    // afterwards.
    QVERIFY(bar.isVisible());
    // The hook has to be called exactly once, with the new state, on both branches.
    QCOMPARE(marks, std::vector<bool>{titleBar});
}

void MainBarTitleTest::togglingTwiceRemovesTheTitleBarAgain() {
    MemorySettings settings;
    settings.setOn(Option::OptionString, true);
    NoSearch searcher;
    MainDialog bar(searcher, settings);
    bar.show();
    // Changing the flags may rebuild the native window, so the place is noted to prove that two
    // changes do not move the bar.
    const QPoint place = bar.pos();

    bar.ToggleTB();
    QCOMPARE(bar.windowTitle(), QStringLiteral("Zelkor! - SC"));
    QVERIFY(!bar.windowFlags().testFlag(Qt::FramelessWindowHint));
    bar.ToggleTB();
    QCOMPARE(bar.windowTitle(), QString());
    QVERIFY(bar.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(bar.isVisible());
    QCOMPARE(bar.pos(), place);
}

// The flags ask for neither button; the toolbar type keeps window managers that ignore that for
// a utility window from adding them, also after the title bar came and went.
void MainBarTitleTest::noMinimizeOrMaximizeButton() {
    MemorySettings settings;
    NoSearch searcher;
    MainDialog bar(searcher, settings);
    bar.show();
    // The three rounds see the bar before any toggle, with the title bar on, and after it has gone
    // again.
    for (int toggle = 0; toggle < 3; ++toggle) {
        // The hint combines two flags. The plain & catches either one, while testFlag would report
        // only both together.
        QVERIFY(!(bar.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(bar.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
        bar.ToggleTB();
    }
}

void MainBarTitleTest::comesBackWhenMinimized_data() {
    QTest::addColumn<bool>("titleBar");
    QTest::newRow("without title bar") << false;
    QTest::newRow("with title bar") << true;
}

void MainBarTitleTest::comesBackWhenMinimized() {
    QFETCH(bool, titleBar);
    MemorySettings settings;
    NoSearch searcher;
    MainDialog bar(searcher, settings);
    bar.show();
    if (titleBar)
        bar.ToggleTB();
    bar.setWindowState(Qt::WindowMinimized);
    // The bar may come back only once the event loop has run, hence the retrying check.
    QTRY_VERIFY(!bar.isMinimized());
    QVERIFY(bar.isVisible());
    // Coming back must not turn the title bar on or off.
    QCOMPARE(bar.TitleBarOn(), titleBar);
}

QTEST_MAIN(MainBarTitleTest)
#include "test_mainbar_title.moc"
