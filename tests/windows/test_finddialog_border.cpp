// The band along a frameless window's edges that resizes it.
#include <QListView>
#include <QTest>
#include <QWindow>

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
};

QTEST_MAIN(EdgeResizeTest)
#include "test_finddialog_border.moc"
