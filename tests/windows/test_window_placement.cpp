/*
 * Checks where the bar and the results window stand on a fake screen, and what is stored about it.
 * The Placement fixture joins real geometry, form, INI file and placement code to a fake screen
 * and scripted messages. Tests move the bar or change the screen area, then call the placement
 * directly or through the results dialog, and read back positions, form values and file contents.
 * Two heights matter throughout: 760 is the whole usable area, while 740, less a title bar of 20,
 * limits the stored top. Nothing needs to be shown for a position to be computed.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeScreen.h"
#include "FindDialogHarness.h"
#include "ScriptedMessages.h"
#include "settings/IniFile.h"
#include "settings/NoPropertiesReactions.h"
#include "settings/PropertiesForm.h"
#include "windows/ScreenGeometry.h"
#include "windows/WindowPlacement.h"

using namespace zelkor;

namespace {

// A bar and a results window on a fake 1280x760 usable screen (740 less a title bar).
struct Placement {
    // Runs after all members exist. The screen is measured first, and the dialog gets its
    // placement last, once the sizes and the form's ranges are in place.
    Placement() {
        screen.InitScreenMetrics();
        // Without a frame the bar's whole height is its 21 pixels, which the expected positions
        // count on.
        bar.setWindowFlag(Qt::FramelessWindowHint);
        bar.resize(178, 21);
        results.dialog.resize(304, 145);
        ini.AppName(QStringLiteral("Config"));
        ini.FileName(dir.filePath(QStringLiteral("Zelkor!.ini")));
        ini.PForm(&form);
        // The ranges are opened to the fake screen's limits, so that the tests can store places
        // such as 1102 and 700.
        form.PosLeft.setMaximum(1280);
        form.PosHeight.setMaximum(740);
        results.dialog.setPlacement(&placement);
    }
    // Invalidate makes the dialog ask the placement for its position, so this follows the same
    // path as the dialog itself and works while it is hidden.
    QPoint resultsAt(QPoint barAt) {
        bar.move(barAt);
        results.dialog.Invalidate();
        return results.dialog.pos();
    }
    // Returns empty bytes when the file cannot be opened, for example because nothing has been
    // written yet.
    QByteArray settingsFile() const {
        QFile file(dir.filePath(QStringLiteral("Zelkor!.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are built in this order and destroyed in reverse. The folder outlives the INI file
    // in it, and the placement comes last because it refers to the screen, both windows, the form
    // and the file.
    QTemporaryDir dir;
    test::FakeScreen metrics;
    ScreenGeometry screen{metrics};
    QWidget bar;
    test::FindDialogHarness results;
    test::ScriptedMessages messages;
    NoPropertiesReactions reactions;
    PropertiesForm form{reactions};
    IniFile ini{messages};
    QStringList writes;
    WindowPlacement placement{
        screen, bar, results.dialog,
        PlacementSettings{[this]() -> PropertiesForm& { return form; }, ini,
                          [this](const std::function<void()>& before) {
                              // Stands in for the program's own saving of settings: the
                              // placement's writes run first, then PosX, and one commit ends the
                              // batch. This fixes the order of the keys in the file.
                              IniFile::WriteBatch batch(ini);
                              before();
                              ini.WriteIniString("PosX", QString::number(form.PosLeft.value()));
                              batch.commit();
                              return true;
                          }}};
};

}  // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void clampingTables();
    void resultsStandAgainstTheBar_data();
    void resultsStandAgainstTheBar();
    void aBarWithATitleBarStandsWhollyOnTheScreen();
    void theTimerFollowsAChangeOfTheUsableSize();
    void rememberWindowPosStoresThePlaceInsideTheScreen();
};

void WindowPlacementTest::clampingTables() {
    test::FakeScreen metrics;
    ScreenGeometry screen(metrics);
    screen.InitScreenMetrics();
    QCOMPARE(screen.ScreenWidthPx(), 1280.0);
    // 760 usable pixels less 20 for a title bar.
    QCOMPARE(screen.ScreenHeightPx(), std::int16_t(740));
    // The right edge is held to 1280: 1102 + 178 just fits, and 1103 goes back to 1102. A negative
    // left is kept, and a window wider than the screen gets one: 1280 - 1500 = -220.
    const struct {
        int left, width, expected;
    } lefts[] = {{0, 178, 0},       {1102, 178, 1102}, {1103, 178, 1102},
                 {5000, 178, 1102}, {-40, 178, -40},   {0, 1500, -220}};
    for (const auto& c : lefts)
        QCOMPARE(screen.ClampLeft(std::int16_t(c.left), c.width), std::int16_t(c.expected));
    // A top that does not fit becomes 740 itself, not 740 less the height: 719 + 21 = 740 stays,
    // while 720 + 21 = 741 gives 740. Unlike the left, a negative top is raised to 0.
    const struct {
        int top, height, expected;
    } tops[] = {{0, 21, 0},      {719, 21, 719}, {720, 21, 740},
                {5000, 21, 740}, {-30, 21, 0},   {0, 1000, 740}};
    for (const auto& c : tops)
        QCOMPARE(screen.ClampTop(std::int16_t(c.top), c.height), std::int16_t(c.expected));
}

void WindowPlacementTest::resultsStandAgainstTheBar_data() {
    QTest::addColumn<QPoint>("bar");
    QTest::addColumn<QPoint>("results");
    // The results window is 304 by 145: 1102 + 304 passes 1280, so the left is 1280 - 304 = 976,
    // and the top is 739 - 145 = 594.
    QTest::newRow("default place: above, moved left to fit")
        << QPoint(1102, 739) << QPoint(976, 594);
    QTest::newRow("room to the right: left edges in line") << QPoint(300, 500) << QPoint(300, 355);
    // Above would be 100 - 145 = -45, so it goes under the bar at 100 + 21 = 121.
    QTest::newRow("no room above: below") << QPoint(300, 100) << QPoint(300, 121);
    QTest::newRow("at the very top: below, not over the bar") << QPoint(300, 0) << QPoint(300, 21);
    // 145 - 145 = 0 still counts as room above.
    QTest::newRow("just room above") << QPoint(300, 145) << QPoint(300, 0);
}

void WindowPlacementTest::resultsStandAgainstTheBar() {
    QFETCH(QPoint, bar);
    QFETCH(QPoint, results);
    Placement p;
    QCOMPARE(p.resultsAt(bar), results);
    QVERIFY(!p.results.dialog.isVisible());  // placing shows nothing

    // Fits neither above nor below: the lower edge of the full-screen client area.
    Placement tall;
    // Above would be 100 - 700, which is negative; below would end at 121 + 700 = 821, past 740.
    // The top then becomes 740.
    tall.results.dialog.resize(304, 700);
    QCOMPARE(tall.resultsAt(QPoint(300, 100)).y(), 740);
}

void WindowPlacementTest::aBarWithATitleBarStandsWhollyOnTheScreen() {
    Placement p;
    // A top of 740 is within the stored range, but 740 + 21 = 761 passes the usable 760, so the
    // bar is lifted to 739.
    p.placement.moveBar(100, 740);
    QCOMPARE(p.bar.pos(), QPoint(100, 760 - 21));
    p.bar.setWindowFlag(Qt::FramelessWindowHint, false);  // 20 more for the title
    p.placement.moveBar(100, 740);
    QCOMPARE(p.bar.pos(), QPoint(100, 760 - 41));
    p.placement.moveBar(100, 300);  // where it fits, it stands where it is put
    QCOMPARE(p.bar.pos(), QPoint(100, 300));
}

void WindowPlacementTest::theTimerFollowsAChangeOfTheUsableSize() {
    Placement p;
    p.bar.move(1102, 700);
    // The form has to agree with the bar's place, so that the first tick starts from a settled
    // state.
    p.form.PosLeft.setValue(1102);
    p.form.PosHeight.setValue(700);
    p.placement.DisplayTimerTick();  // unchanged: nothing moves
    QCOMPARE(p.bar.pos(), QPoint(1102, 700));

    p.metrics.area = QRect(0, 0, 1024, 600);  // a smaller screen, or a screen removed
    p.placement.DisplayTimerTick();
    QCOMPARE(p.screen.ScreenWidthPx(), 1024.0);
    QCOMPARE(p.form.PosLeft.maximum(), std::int16_t(1024));
    QCOMPARE(p.form.PosHeight.maximum(), std::int16_t(580));
    // The old left of 1102 no longer fits, so it becomes 1024 - 178 = 846.
    QCOMPARE(p.form.PosLeft.value(), std::int16_t(1024 - 178));
    QCOMPARE(p.form.PosHeight.value(), std::int16_t(580));
    // The form keeps the top limit of 580, while the bar itself is lifted to 579 so that all 21
    // pixels show.
    QCOMPARE(p.bar.pos(), QPoint(1024 - 178, 600 - 21));
    // The results window follows the bar: left 1024 - 304 = 720, top 579 - 145 = 434.
    QCOMPARE(p.results.dialog.pos(), QPoint(1024 - 304, 600 - 21 - 145));

    // Partly off the left edge: the store refuses the negative left and the bar goes back to
    // the previous one.
    p.bar.move(-50, 300);
    // The area has to change again, because a tick on an unchanged screen moves nothing.
    p.metrics.area = QRect(0, 0, 1000, 600);
    p.placement.DisplayTimerTick();
    QCOMPARE(p.form.PosLeft.value(), std::int16_t(1024 - 178));
    // Only the left returns to the stored 846; the top of 300 is valid and stays.
    QCOMPARE(p.bar.pos(), QPoint(1024 - 178, 300));
}

void WindowPlacementTest::rememberWindowPosStoresThePlaceInsideTheScreen() {
    Placement p;
    p.results.dialog.resize(400, 250);
    p.bar.move(-30, -10);
    p.placement.RememberWindowPos();
    QCOMPARE(p.bar.pos(), QPoint(0, 0));
    QCOMPARE(p.form.PosLeft.value(), std::int16_t(0));
    QCOMPARE(p.form.PosHeight.value(), std::int16_t(0));
    // The size of the results window is written by the placement, and PosX by the fixture's own
    // writer, which stores no other form value. PosHeight is therefore checked in the form only.
    QCOMPARE(p.settingsFile(),
             QByteArray("[Config]\r\nFindBoxWidth=400\r\nFindBoxHeight=250\r\nPosX=0\r\n"));
    // The bar is at the top with no room above it, so the results window goes below, at 0 + 21.
    QCOMPARE(p.results.dialog.pos(), QPoint(0, 21));

    p.bar.move(1300, 900);  // past the right and lower edges: held to the usable size
    p.placement.RememberWindowPos();
    // The limits here are 1280 and 740 themselves, without taking off the bar's size; moveBar, by
    // contrast, keeps the whole bar in view.
    QCOMPARE(p.bar.pos(), QPoint(1280, 740));
    QCOMPARE(p.form.PosLeft.value(), std::int16_t(1280));
}

QTEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
