#pragma once

#include "trayicon/TrayShell.h"

#include <QList>

// A tray shell that records what the control asked of it and plays mouse actions on the icon.
// It is installed for the lifetime of the object, so controls created meanwhile use it.
class RecordingTrayShell : public TrayShell
{
public:
    struct Call
    {
        TrayNotify::Message message;
        NotifyIconData data;
        const QWidget* window; // the record's window at the time of the call
    };

    RecordingTrayShell() { TrayShell::install(this); }
    ~RecordingTrayShell() override { TrayShell::install(nullptr); }

    bool notifyIcon(TrayNotify::Message message, const NotifyIconData& data) override
    {
        calls.append({message, data, data.hWnd.data()});
        return true;
    }

    void setForegroundWindow(QWidget* window) override { foregroundWindows.append(window); }

    // The user acts on the icon last added.
    void act(std::uint32_t mouseMessage) const
    {
        for (auto call = calls.crbegin(); call != calls.crend(); ++call) {
            if (call->message == TrayNotify::AddIcon) {
                deliver(call->data, mouseMessage);
                return;
            }
        }
    }

    QList<Call> calls;
    QList<QWidget*> foregroundWindows;
};
