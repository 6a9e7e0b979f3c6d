#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

// The shell's notification-icon messages and record with the Windows numbers, named so that
// they do not clash with the Windows headers' macros.
namespace TrayNotify {
enum Message : std::uint32_t
{
    AddIcon = 0,
    ModifyIcon = 1,
    DeleteIcon = 2
}; // NIM_*
enum Flag : std::uint32_t
{
    MessageValid = 1,
    IconValid = 2,
    TipValid = 4,
    InfoValid = 0x10 // a balloon notification in szInfoTitle and szInfo
};                   // NIF_*

// The balloon's icon (NIIF_*).
enum BalloonIcon : std::uint32_t
{
    InformationBalloon = 1,
    WarningBalloon = 2
};

// The mouse message numbers the shell reports for an icon (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...).
enum MouseMessage : std::uint32_t
{
    MouseMove = 0x200,
    LeftButtonDown = 0x201,
    LeftButtonUp = 0x202,
    LeftButtonDoubleClick = 0x203,
    RightButtonDown = 0x204,
    RightButtonUp = 0x205,
    RightButtonDoubleClick = 0x206,
    MiddleButtonDown = 0x207,
    MiddleButtonUp = 0x208,
};

// Size of the ANSI record, and of its tip field including the terminating NUL.
constexpr std::uint32_t RecordSize = 88;
constexpr int TipFieldSize = 64;
} // namespace TrayNotify

// One icon in the notification area: all fields zero until the control starts it.
struct NotifyIconData
{
    std::uint32_t cbSize = 0;
    QPointer<QWidget> hWnd; // the window that receives the icon's notifications
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    QIcon hIcon;
    QString szTip; // what the tip field shows: at most TipFieldSize - 1 characters
    QString szInfoTitle;
    QString szInfo;
    std::uint32_t dwInfoFlags = 0; // a TrayNotify::BalloonIcon
};
