#include "platform/desktop/VirtualKeys.h"

#include <QKeyEvent>

namespace zelkor {

namespace {

// The codes of the sign keys (semicolon to apostrophe) begin here.
constexpr int kFirstSignCode = 186;

int codeOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
        key == Qt::Key_Space) {
        return key;  // Qt and virtual-key codes agree for letters, digits and the space bar
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return kVkF1 + (key - Qt::Key_F1);
    }
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kVkReturn;
        case Qt::Key_Escape:
            return kVkEscape;
        case Qt::Key_Backspace:
            return kVkBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return kVkTab;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return kVkLeft;
        case Qt::Key_Up:
            return kVkUp;
        case Qt::Key_Right:
            return kVkRight;
        case Qt::Key_Down:
            return kVkDown;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return kVkDelete;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Semicolon:
            return 186;
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Minus:
            return 189;
        case Qt::Key_Period:
            return 190;
        case Qt::Key_Slash:
            return 191;
        case Qt::Key_QuoteLeft:
            return 192;
        case Qt::Key_BracketLeft:
            return 219;
        case Qt::Key_Backslash:
            return 220;
        case Qt::Key_BracketRight:
            return 221;
        case Qt::Key_Apostrophe:
            return 222;
        default:
            return 0;
    }
}

// The keys of the digit row keep their digit's code whatever Shift or the layout make of them
// (Shift+1 is "!" to Qt), as virtual-key codes do. A keyboard's own keymap numbers them 10 to
// 19 on X and Wayland; a virtual keyboard's keymap may give those numbers to any key.
int digitRowCode(quint32 scanCode) {
    constexpr quint32 kFirst = 10, kLast = 19;  // the keys 1 to 9, then 0
    if (scanCode < kFirst || scanCode > kLast)
        return 0;
    return scanCode == kLast ? kVk0 : kVk0 + 1 + int(scanCode - kFirst);
}

// Punctuation, or no symbol the program knows: what a digit-row key types beside its digit.
bool leavesTheKeyOpen(int code) {
    return code == 0 || code >= kFirstSignCode;
}

}  // namespace

// The symbol decides; the key's place only where the symbol leaves it open.
VirtualKey toVirtualKey(const QKeyEvent& event) {
    VirtualKey key;
    key.code = codeOf(event.key());
    if (leavesTheKeyOpen(key.code)) {
        if (const int digit = digitRowCode(event.nativeScanCode()))
            key.code = digit;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::ShiftModifier)
        key.mask |= kShiftMask;
    if (mods & Qt::ControlModifier)
        key.mask |= kCtrlMask;
    if (mods & Qt::AltModifier)
        key.mask |= kAltMask;
    return key;
}

}  // namespace zelkor
