// The band along a frameless window's edges that resizes it.
#include <QTest>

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
};

QTEST_MAIN(EdgeResizeTest)
#include "test_finddialog_border.moc"
