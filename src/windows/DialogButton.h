#pragma once

#include <QPushButton>

namespace zelkor {

// A push button as in a Windows dialog: Enter clicks it while it has the focus, as the space bar
// does, and its caption shows in full in the UI font, condensed where the regular face would
// not fit the button.
class DialogButton : public QPushButton {
    Q_OBJECT

public:
    DialogButton(const QString& caption, QWidget* parent);

    // The width the caption may take: the style's contents area, a pixel clear of it each side.
    int captionRoom() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace zelkor
