#pragma once

#include "TrayShell.h"

#include <QList>
#include <QSystemTrayIcon>

// The notification area of the desktop through QSystemTrayIcon. Each added icon is a child
// of the window that receives its notifications, so it never outlives that window.
class QtTrayShell : public TrayShell
{
public:
    bool notifyIcon(TrayNotify::Message message, const NotifyIconData& data) override;
    void setForegroundWindow(QWidget* window) override;
    bool isAvailable() const override;

    // The mouse messages the shell reports for one activation, in the order they happen.
    static QList<std::uint32_t> mouseMessagesFor(QSystemTrayIcon::ActivationReason reason);
};
