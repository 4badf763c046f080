// The band along a frameless window's edges that resizes it, and the results window's sizable
// border: drawn where that band lies, so the user sees what to grab.
#include <QListView>
#include <QTest>
#include <QWindow>

#include "FindDialogHarness.h"
#include "windows/EdgeResize.h"

using namespace zelkor;

class EdgeResizeTest : public QObject {
    Q_OBJECT

private slots:
    void edgesAt_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("edges");
        // A 100 x 50 window with a band of 4 pixels.
        QTest::newRow("inside") << QPoint(50, 25) << 0;
        QTest::newRow("left band") << QPoint(3, 25) << int(Qt::LeftEdge);
        QTest::newRow("just past the left band") << QPoint(4, 25) << 0;
        QTest::newRow("right band") << QPoint(96, 25) << int(Qt::RightEdge);
        QTest::newRow("top band") << QPoint(50, 0) << int(Qt::TopEdge);
        QTest::newRow("bottom band") << QPoint(50, 49) << int(Qt::BottomEdge);
        QTest::newRow("top left corner") << QPoint(1, 2) << int(Qt::TopEdge | Qt::LeftEdge);
        QTest::newRow("bottom right corner")
            << QPoint(99, 46) << int(Qt::BottomEdge | Qt::RightEdge);
    }
    void edgesAt() {
        QFETCH(QPoint, pos);
        QFETCH(int, edges);
        QCOMPARE(int(EdgeResize::edgesAt(QSize(100, 50), pos, 4)), edges);
    }

    // Over the band the pointer shows the resize shape, inside it the control's own again.
    void pointerShapeOverTheBand() {
        QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        window.resize(100, 50);
        auto* list = new QListView(&window);
        list->setGeometry(0, 0, 100, 50);
        list->viewport()->setCursor(Qt::IBeamCursor);
        new EdgeResize(window, 4);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow& handle = *window.windowHandle();
        const auto shapeAt = [&](QPoint pos) {
            QTest::mouseMove(&handle, pos);
            return handle.cursor().shape();
        };
        QCOMPARE(shapeAt({1, 25}), Qt::SizeHorCursor);
        QCOMPARE(shapeAt({98, 48}), Qt::SizeFDiagCursor);
        QCOMPARE(shapeAt({50, 1}), Qt::SizeVerCursor);
        QCOMPARE(shapeAt({50, 25}), Qt::IBeamCursor);
    }

    // A raised frame: lighter than the window at the left and top, darker at the right and
    // bottom, four pixels wide, the controls inside it.
    void resultsWindowShowsItsBorder() {
        zelkor::test::FindDialogHarness h;
        h.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
        const QImage image = h.dialog.grab().toImage();
        const int face = h.dialog.palette().color(QPalette::Window).lightness();
        const int midX = image.width() / 2, midY = image.height() / 2;
        const auto lightness = [&](int x, int y) { return image.pixelColor(x, y).lightness(); };
        QVERIFY(lightness(0, midY) > face);
        QVERIFY(lightness(midX, 0) > face);
        QVERIFY(lightness(image.width() - 1, midY) < face);
        QVERIFY(lightness(midX, image.height() - 1) < face);
        QCOMPARE(h.findBox().mapTo(&h.dialog, QPoint(0, 0)), QPoint(4, 4));
    }

    // The border is what resizes the results window; inside it the list keeps its pointer.
    void resultsWindowResizesFromItsBorder() {
        zelkor::test::FindDialogHarness h;
        h.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
        QWindow& handle = *h.dialog.windowHandle();
        const auto shapeAt = [&](QPoint pos) {
            QTest::mouseMove(&handle, pos);
            return handle.cursor().shape();
        };
        const int w = h.dialog.width(), ht = h.dialog.height();
        QCOMPARE(shapeAt({0, ht / 2}), Qt::SizeHorCursor);
        QCOMPARE(shapeAt({3, ht / 2}), Qt::SizeHorCursor);
        QCOMPARE(shapeAt({w - 1, ht - 1}), Qt::SizeFDiagCursor);
        QCOMPARE(shapeAt({w / 2, 2}), Qt::SizeVerCursor);
        QVERIFY(shapeAt({5, ht / 3}) != Qt::SizeHorCursor);
    }
};

QTEST_MAIN(EdgeResizeTest)
#include "test_finddialog_border.moc"
