/*
 * Translates Qt keys and modifiers into Windows key codes and shift bits. Keypad keys are tried
 * first because a digit or sign has a different code there; ranges in the same order on both sides
 * are then computed, and the rest is looked up.
 */
#include "WindowsKeyCode.h"

#include <QHash>

namespace {

// Gives 0 for keys without a code of their own on the keypad, such as the arrows; the caller then
// goes on to the general codes.
qint16 keypadKeyCode(int qtKey)
{
    // Key 5 gives 0x65.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<qint16>(0x60 + qtKey - Qt::Key_0); // VK_NUMPAD0 ...
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 0x6A;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    // The decimal key may report either character, depending on the keyboard layout.
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 0x6E;
    case Qt::Key_Slash:
        return 0x6F;
    case Qt::Key_Enter:
        return 0x0D;
    default:
        return 0;
    }
}

} // namespace

qint16 windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const qint16 code = keypadKeyCode(qtKey))
            return code;
    }
    // Letters, digits and the space bar share their codes with Windows.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) ||
        qtKey == Qt::Key_Space)
        return static_cast<qint16>(qtKey);
    // F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<qint16>(0x70 + qtKey - Qt::Key_F1);
    // Qt reports Shift+Tab as a key of its own, Backtab, so both map to the Tab code.
    static const QHash<int, qint16> special{
        {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09},
        {Qt::Key_Clear, 0x0C},      {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},
        {Qt::Key_Shift, 0x10},      {Qt::Key_Control, 0x11},  {Qt::Key_Alt, 0x12},
        {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},
        {Qt::Key_PageUp, 0x21},     {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
        {Qt::Key_Home, 0x24},       {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},
        {Qt::Key_Right, 0x27},      {Qt::Key_Down, 0x28},     {Qt::Key_Print, 0x2C},
        {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E},   {Qt::Key_Help, 0x2F},
        {Qt::Key_Meta, 0x5B},       {Qt::Key_Menu, 0x5D},     {Qt::Key_NumLock, 0x90},
        {Qt::Key_ScrollLock, 0x91},
    };
    // 0 means that the key has no code here.
    return special.value(qtKey, 0);
}

qint16 windowsShiftState(Qt::KeyboardModifiers modifiers)
{
    // One bit for each modifier, so they add up: Shift with Alt gives 1 + 4 = 5.
    qint16 state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        state |= 1;
    if (modifiers.testFlag(Qt::ControlModifier))
        state |= 2;
    if (modifiers.testFlag(Qt::AltModifier))
        state |= 4;
    return state;
}
