/*
 * Checks which QT_QPA_PLATFORM value preferXWaylandOnWayland leaves in the environment. Each row
 * first sets or clears the three variables, then passes an argument list and reads the variable
 * back. No application object is created: Qt picks its platform while building one, so the choice
 * has to be made before that.
 */
#include <QtTest>
#include <vector>

#include "platform/desktop/DisplayPlatform.h"

using namespace zelkor;

// On Wayland the bar could not place itself, so the program asks for XWayland, unless the user
// chose a platform.
class MainBarWaylandTest : public QObject {
    Q_OBJECT

private slots:
    void platformChoice_data();
    void platformChoice();
};

namespace {

// A null value removes the variable, while an empty one that is not null would set it to nothing.
// Clearing keeps a row free of the machine's own session and of the row before it.
void setOrUnset(const char* name, const QByteArray& value) {
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

}  // namespace

void MainBarWaylandTest::platformChoice_data() {
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("platform");

    // Null, not merely empty: as input it means unset, and as the expected platform it means that
    // the variable stays unset.
    const QByteArray none;
    // Either sign of Wayland is enough. Qt tries the listed platforms from left to right, so
    // wayland is used if xcb cannot start.
    QTest::newRow("wayland display")
        << QByteArray("wayland-0") << none << none << QByteArrayList{} << QByteArray("xcb;wayland");
    QTest::newRow("wayland session")
        << none << QByteArray("wayland") << none << QByteArrayList{} << QByteArray("xcb;wayland");
    QTest::newRow("x11 session") << none << QByteArray("x11") << none << QByteArrayList{} << none;
    QTest::newRow("chosen by variable")
        << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("wayland")
        << QByteArrayList{} << QByteArray("wayland");
    QTest::newRow("chosen by -platform") << QByteArray("wayland-0") << none << none
                                         << QByteArrayList{"-platform", "wayland"} << none;
    QTest::newRow("chosen by --platform") << QByteArray("wayland-0") << none << none
                                          << QByteArrayList{"--platform", "wayland"} << none;
}

void MainBarWaylandTest::platformChoice() {
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, platform);

    setOrUnset("WAYLAND_DISPLAY", waylandDisplay);
    setOrUnset("XDG_SESSION_TYPE", sessionType);
    setOrUnset("QT_QPA_PLATFORM", chosen);
    // The program's name takes the first place, as in a real argv.
    arguments.prepend("zelkor");
    std::vector<char*> argv;
    // The reference matters: the pointers go into the stored arrays, not into copies that end with
    // each round. The list must not change after this.
    for (QByteArray& a : arguments) argv.push_back(a.data());

    preferXWaylandOnWayland(int(argv.size()), argv.data());
    // An unset variable and an empty one compare equal through qgetenv, so being set is checked
    // separately.
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !platform.isNull());
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), platform.isNull() ? QByteArray() : platform);
}

// The variant without an application object, so that Qt has not already chosen a platform.
QTEST_APPLESS_MAIN(MainBarWaylandTest)
#include "test_mainbar_wayland.moc"
