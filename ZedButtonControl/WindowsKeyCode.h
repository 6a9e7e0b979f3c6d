#pragma once

#include <Qt>

// The Windows virtual-key code that the control's key events carry for a Qt key; 0 for keys
// without one. Keypad keys are told apart by the keypad modifier.
qint16 windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The set of shift keys as the control's events carry it: 1 shift, 2 control, 4 alt.
qint16 windowsShiftState(Qt::KeyboardModifiers modifiers);
