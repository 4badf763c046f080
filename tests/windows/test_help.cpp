#include <QtTest>

#include "windows/Help.h"

using namespace zelkor;

// The Help window has a close box only: the flags ask for no minimize or maximize box, the
// toolbar type keeps window managers that add them to a utility window from doing so, and a
// minimize asked for anyway leaves it shown.
class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void closeBoxOnly() {
        Help help(QStringLiteral("2.5.22"), {});
        help.show();
        QVERIFY(help.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(help.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(help.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
        help.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!help.isMinimized());
        QVERIFY(help.isVisible());
    }
};

QTEST_MAIN(HelpWindowTest)
#include "test_help.moc"
