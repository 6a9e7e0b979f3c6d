#pragma once

#include <QString>

// What systemd is told of Tevox (through sd_notify; nothing happens where no service manager
// listens), and whether one started it.
namespace ServiceManager {

// systemd sets INVOCATION_ID for every unit it starts and NOTIFY_SOCKET for a unit of
// Type=notify.
bool startedTevox();

// The command port listens: the service is up.
void notifyReady();
// Re-reading the settings (SIGHUP); notifyReady says it is done.
void notifyReloading();
// The line "systemctl status" shows.
void notifyStatus(const QString& status);
// The one shutdown path has begun.
void notifyStopping();

} // namespace ServiceManager
