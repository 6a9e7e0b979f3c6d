#pragma once

#include "TevoxTrayIcon10Export.h"

#include "NotifyIconData.h"

#include <QEvent>

#include <cstdint>

// The shell functions the tray icon control calls: the notification area and bringing a
// window to the foreground. The Qt system tray serves by default; tests install their own.
class TEVOXTRAYICON10_EXPORT TrayShell
{
public:
    virtual ~TrayShell() = default;

    // Adds, changes or deletes the icon named by hWnd and uID; false when the shell refused.
    virtual bool notifyIcon(TrayNotify::Message message, const NotifyIconData& data) = 0;
    virtual void setForegroundWindow(QWidget* window) = 0;
    // False when the desktop has no notification area to put an icon into.
    virtual bool isAvailable() const { return true; }

    // The shell new controls use; installing nullptr brings back the Qt system tray.
    static TrayShell& current();
    static void install(TrayShell* shell);

    // Posts the icon's callback message to its window, carrying the mouse message that happened.
    static void deliver(const NotifyIconData& data, std::uint32_t mouseMessage);
};

// The callback message of an icon as its window receives it.
class TEVOXTRAYICON10_EXPORT TrayCallbackEvent : public QEvent
{
public:
    TrayCallbackEvent(std::uint32_t callbackMessage, std::uint32_t mouseMessage);

    static QEvent::Type eventType();

    std::uint32_t callbackMessage() const { return m_callbackMessage; }
    std::uint32_t mouseMessage() const { return m_mouseMessage; }

private:
    std::uint32_t m_callbackMessage;
    std::uint32_t m_mouseMessage;
};
