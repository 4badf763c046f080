#pragma once

#include <QGroupBox>

namespace zelkor {

// A frame as in a Windows dialog: its line runs through the middle of its caption, so that
// controls placed just under the caption stand inside it, and the caption's access key moves
// the focus to the first control inside it, whatever the tab order around it.
class DialogFrame : public QGroupBox {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;
    void setFirstControl(QWidget* control) { first_ = control; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* first_ = nullptr;
};

}  // namespace zelkor
