#pragma once

class QKeyEvent;

namespace zelkor {

// Modifier mask bits of a key press.
enum KeyMask { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

// Virtual-key codes the program's key handlers use.
enum VirtualKeyCode {
    kVkBack = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkDelete = 46,
    kVk0 = 48,
    kVk9 = 57,
    kVkA = 65,
    kVkX = 88,
    kVkZ = 90,
    kVkF1 = 112,
    kVkF2 = 113,
    kVkF4 = 115,
    kVkF5 = 116,
    kVkF6 = 117,
    kVkF10 = 121,
    kVkF12 = 123,
};

struct VirtualKey {
    int code = 0;  // 0 for a key without a code of its own
    int mask = 0;  // kShiftMask | kCtrlMask | kAltMask
};

// Turns a Qt key event into the key code and modifier mask the program's code sees.
VirtualKey toVirtualKey(const QKeyEvent& event);

}  // namespace zelkor
