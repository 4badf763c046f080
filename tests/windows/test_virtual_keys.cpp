#include <QKeyEvent>
#include <QtTest>

#include "platform/desktop/VirtualKeys.h"

using namespace zelkor;

// A key's virtual-key code comes from the symbol it types; the key's place on the keyboard
// decides only where the symbol does not: a digit-row key whose symbol is punctuation (Shift, or
// a layout that puts signs there) keeps its digit. A virtual keyboard brings a keymap of its own,
// so Enter or F1 may come with any key code.
class VirtualKeysTest : public QObject {
    Q_OBJECT

private slots:
    void codes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("code");
        QTest::newRow("Enter at a digit key's code") << int(Qt::Key_Return) << 13u << 13;
        QTest::newRow("F1 at a digit key's code") << int(Qt::Key_F1) << 10u << 112;
        QTest::newRow("a letter at a digit key's code") << int(Qt::Key_W) << 12u << 87;
        QTest::newRow("Esc at a digit key's code") << int(Qt::Key_Escape) << 19u << 27;
        QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << 10u << 49;
        QTest::newRow("Shift+0") << int(Qt::Key_ParenRight) << 19u << 48;
        QTest::newRow("a sign on the 6 key") << int(Qt::Key_Minus) << 15u << 54;
        QTest::newRow("the minus key") << int(Qt::Key_Minus) << 20u << 189;
        QTest::newRow("a digit anywhere") << int(Qt::Key_7) << 200u << 55;
        QTest::newRow("Enter at its own code") << int(Qt::Key_Return) << 36u << 13;
    }
    void codes() {
        QFETCH(int, key);
        QFETCH(quint32, scanCode);
        QFETCH(int, code);
        const QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0);
        QCOMPARE(toVirtualKey(press).code, code);
    }
};

QTEST_MAIN(VirtualKeysTest)
#include "test_virtual_keys.moc"
