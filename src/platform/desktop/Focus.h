#pragma once

#include <stdexcept>

class QWidget;

namespace zelkor {

// A window operation that the window system refuses, raised for the caller's own failure
// handling.
class WindowFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Moves the keyboard focus into the control and activates its window. Fails with
// WindowFailure when the control cannot take the focus: it or its window is hidden, or it is
// disabled.
void moveFocus(QWidget& control);

}  // namespace zelkor
