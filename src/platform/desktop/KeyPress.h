#pragma once

class QWidget;

namespace zelkor {

// One synthesized press and release of a key, sent to the widget that has the keyboard focus
// (or, while none has it, to `fallback`) and processed before the call returns.
void sendKeyPress(int qtKey, QWidget& fallback);

}  // namespace zelkor
