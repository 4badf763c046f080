#pragma once

#include <QGroupBox>

namespace zelkor {

// A frame whose caption's access key moves the focus to the first control inside it, as a
// Windows dialog does, whatever the tab order around it.
class AccessKeyFrame : public QGroupBox {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;
    void setFirstControl(QWidget* control) { first_ = control; }

protected:
    bool event(QEvent* event) override;

private:
    QWidget* first_ = nullptr;
};

}  // namespace zelkor
