/*
 * Tests zelkor::QtMessages by opening real modal boxes and answering them from inside their own
 * event loop. show() does not return until its box is answered, so each test first queues a
 * zero-delay timer. The timer fires once the box is running, finds it as the active modal widget,
 * copies what is to be checked into locals and clicks a button. That click lets show() return, and
 * the comparisons then run on the copies. The timer must therefore be set before show() is called,
 * or nothing would ever press a button.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "platform/desktop/QtMessages.h"

using zelkor::MessageAnswer;
using zelkor::MessageButtons;

class TestPlatformMessages : public QObject {
    Q_OBJECT

private slots:
    // A row gives the code to show, then the buttons, icon and default button expected, then the
    // button to press and the answer that press must give. The values are stored as int so that
    // the Qt and zelkor enums need no metatype registration, and the column types must match the
    // QFETCH lines of the test.
    void showsTheButtonsOfEachCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << 0 << int(QMessageBox::Ok) << int(QMessageBox::NoIcon)
                            << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                            << int(MessageAnswer::Ok);
        // Code 36 has two rows with different presses. Here No is pressed while Yes is the
        // default, so an implementation that answered with the default button would fail.
        QTest::newRow("Yes/No, No")
            << 36 << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question)
            << int(QMessageBox::Yes) << int(QMessageBox::No) << int(MessageAnswer::No);
        QTest::newRow("Yes/No, Yes")
            << 36 << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question)
            << int(QMessageBox::Yes) << int(QMessageBox::Yes) << int(MessageAnswer::Yes);
        // Cancel is the default but OK is pressed, again to tell the pressed button from the
        // default one.
        QTest::newRow("OK/Cancel")
            << 289 << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Question)
            << int(QMessageBox::Cancel) << int(QMessageBox::Ok) << int(MessageAnswer::Ok);
        QTest::newRow("OK/Cancel, Cancel")
            << 289 << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Question)
            << int(QMessageBox::Cancel) << int(QMessageBox::Cancel) << int(MessageAnswer::Cancel);
    }

    void showsTheButtonsOfEachCode() {
        QFETCH(int, code);
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        QFETCH(int, press);
        QFETCH(int, answer);
        QString seenTitle, seenText;
        // The start values of -1 match no row. Zero would not do, because QMessageBox::NoIcon is 0
        // and the first row would accept an icon that was never read.
        int seenButtons = -1, seenIcon = -1, seenDefault = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenButtons = int(box->standardButtons());
            seenIcon = int(box->icon());
            // defaultButton() gives a push button pointer; standardButton() turns it back into the
            // enum value that the table holds.
            seenDefault = int(box->standardButton(box->defaultButton()));
            // This click has to stay last in the lambda, since it ends the box whose properties
            // are read above.
            box->button(QMessageBox::StandardButton(press))->click();
        });
        zelkor::QtMessages messages;
        MessageAnswer got =
            messages.show(QStringLiteral("Do you wish to create the Directory DB?"),
                          MessageButtons(code), QStringLiteral("Directory Data file not found"));
        QCOMPARE(int(got), answer);
        QCOMPARE(seenTitle, QStringLiteral("Directory Data file not found"));
        QCOMPARE(seenText, QStringLiteral("Do you wish to create the Directory DB?"));
        QCOMPARE(seenButtons, buttons);
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenDefault, defaultButton);
    }

    void aPlainMessageHasTheApplicationTitle() {
        QString seenTitle;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        // Only the text is passed, so the title, and the OK button clicked above, come from the
        // defaults of show().
        zelkor::QtMessages().show(QStringLiteral("Not found"));
        QCOMPARE(seenTitle, QStringLiteral("Zelkor!"));
    }

    // A box belongs over the program's active window (the window manager keeps it there and
    // centres it on it), and over a shown one when none is active; none before any shows.
    void standsOverTheProgramsWindow_data() {
        // There is no row for an active window that is not shown, because a hidden window cannot
        // be activated.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("active");
        QTest::newRow("active window") << true << true;
        QTest::newRow("shown, not active") << true << false;
        QTest::newRow("no window shown") << false << false;
    }
    void standsOverTheProgramsWindow() {
        QFETCH(bool, shown);
        QFETCH(bool, active);
        QWidget window(nullptr, Qt::Tool);
        window.setGeometry(900, 600, 180, 20);
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        if (active) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        }
        // A pointer value that no widget has, never dereferenced. The row without a window expects
        // nullptr, so starting from nullptr would let it pass even if the timer had never found a
        // box.
        QWidget* owner = reinterpret_cast<QWidget*>(1);
        QWindow* transientFor = nullptr;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            owner = box->parentWidget();
            // The parent widget is Qt's own relation, while the transient parent is what the
            // window system is told, so both are read. The handle exists here because the box is
            // already on screen.
            transientFor = box->windowHandle()->transientParent();
            box->button(QMessageBox::Ok)->click();
        });
        zelkor::QtMessages().show(QStringLiteral("Not found"));
        // Both rows with a shown window expect the same owner, whether or not the window is
        // active.
        QCOMPARE(owner, shown ? &window : nullptr);
        QCOMPARE(transientFor, shown ? window.windowHandle() : nullptr);
    }

    // Wider than the title in bold, with room beside it for the title bar's icon and three
    // buttons, however short the text.
    void wideEnoughForItsTitle() {
        const QString title = QStringLiteral("Directory Data file not found");
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QFont bold = box->font();
            bold.setBold(true);
            const int button = box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
            // Four title bar heights stand for one icon and three buttons, each taken to be as
            // wide as the bar is high. With a title 200 pixels wide in bold and a bar 30 high, the
            // box must be at least 200 + 4 * 30 = 320 wide.
            needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * button;
            width = box->width();
            box->button(QMessageBox::No)->click();
        });
        // The text is far shorter than the title, so a box sized by its text alone would come out
        // too narrow.
        zelkor::QtMessages().show(QStringLiteral("Create?"), MessageButtons::YesNoQuestion, title);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }
};

QTEST_MAIN(TestPlatformMessages)
#include "test_platform_messages.moc"
