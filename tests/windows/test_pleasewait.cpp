/*
 * Checks the progress window's appearance against its design measurements, and the number it
 * displays. Expected positions and sizes go through the same twips conversion functions as the
 * design units, so they are not tied to one screen resolution. The first test takes the window
 * from PleaseWait::open(), which must return it already visible; the second constructs one
 * directly and never shows it.
 */
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "platform/desktop/Twips.h"
#include "windows/PleaseWait.h"

using namespace zelkor;

class TestPleaseWait : public QObject {
    Q_OBJECT

private slots:
    void looksAsDesigned() {
        auto window = PleaseWait::open();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Building Directory Tree..."));
        QCOMPARE(window->cursor().shape(), Qt::WaitCursor);

        // No taskbar button, and its own caption: no window manager's title bar to add close,
        // minimize or maximize buttons. The caption shows whole.
        const Qt::WindowFlags flags = window->windowFlags();
        // Qt's window types share bits with one another, so the type is cut out with the mask and
        // compared whole instead of being tested as a flag.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(window->captionFits());

        // A fixed size, the controls' area in twips as designed, under the caption.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        // At 15 twips to the pixel, for example, 3885 by 930 twips is 259 by 62 pixels.
        QCOMPARE(window->client().size(), QSize(twipsToPixelsX(3885), twipsToPixelsY(930)));
        // The left offset holds just the border, while the top offset must also make room for the
        // caption.
        QVERIFY(window->client().y() > window->client().x());
        QVERIFY(window->rect().contains(window->client().geometry()));
        QCOMPARE(window->pos(), QPoint(twipsToPixelsX(3840), twipsToPixelsY(4500)));

        QCOMPARE(window->Info().text(), QStringLiteral("Please Wait...."));
        QVERIFY(window->Info().alignment() & Qt::AlignHCenter);
        QCOMPARE(window->Info().geometry(),
                 QRect(0, twipsToPixelsY(120), twipsToPixelsX(3855), twipsToPixelsY(255)));
        QCOMPARE(window->Label1().text(), QStringLiteral("Directories Logged"));
        QCOMPARE(window->Label1().geometry(), QRect(twipsToPixelsX(120), twipsToPixelsY(480),
                                                    twipsToPixelsX(1572), twipsToPixelsY(252)));

        QLineEdit& current = window->Current();
        QCOMPARE(current.text(), QStringLiteral("0"));
        QVERIFY(!current.isEnabled());
        QVERIFY(current.alignment() & Qt::AlignRight);
        // The field is disabled, so it draws with the Disabled colour group, which styles usually
        // grey out; black has to be set in that group to show.
        QCOMPARE(current.palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
        QCOMPARE(current.geometry(), QRect(twipsToPixelsX(1920), twipsToPixelsY(480),
                                           twipsToPixelsX(1812), twipsToPixelsY(288)));
    }

    // Counts beyond the original's 16-bit range are shown in full.
    void showsTheCount() {
        PleaseWait window;
        window.showDirsLogged(41);
        QCOMPARE(window.Current().text(), QStringLiteral("41"));
        // This is also above the 32-bit limit of 4294967295. A count cut to 32 bits would read
        // 705032704.
        window.showDirsLogged(5'000'000'000ULL);
        QCOMPARE(window.Current().text(), QStringLiteral("5000000000"));
    }
};

QTEST_MAIN(TestPleaseWait)
#include "test_pleasewait.moc"
