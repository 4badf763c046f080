#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QPoint;
class QWidget;
class QWindow;

namespace zelkor {

// Makes a frameless top-level window resizable from a thin band along its edges, as a sizable
// border would: over the band the pointer takes the resize shape, and a left press there hands
// the drag to the window system.
class EdgeResize : public QObject {
public:
    EdgeResize(QWidget& window, int bandPixels);

    // The edges whose band holds `pos`, in a window of `size`.
    static Qt::Edges edgesAt(const QSize& size, const QPoint& pos, int band);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    void shapePointer(const QPoint& pos, Qt::Edges edges);

    QWidget& window_;
    int band_;
    QPointer<QWindow> handle_;  // exists from the first show
    bool shaped_ = false;
};

}  // namespace zelkor
