#pragma once

#include "app/core/status/StatusView.h"

#include <QString>

// Notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus), for a desktop without a tray that would show them as balloons. Sent without
// waiting for an answer; without the service or a session bus nothing is shown.
namespace DesktopNotifications {

void show(StatusView::Notice notice, const QString& title, const QString& text);

} // namespace DesktopNotifications
