#include "DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

namespace {

// A bus the session runs. Without one, libdbus would launch a bus of its own that outlives
// Tevox: then nothing is shown.
bool sessionBusRuns()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

namespace DesktopNotifications {

void show(StatusView::Notice notice, const QString& title, const QString& text)
{
    if (!sessionBusRuns())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString icon = notice == StatusView::Notice::Warning ? QStringLiteral("dialog-warning")
                                                               : QStringLiteral("tevox");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tevox")}};
    // Name, no notification to replace, icon, summary, body (a server may read markup in it),
    // no actions, hints, the server's own timeout.
    notify << QStringLiteral("Tevox") << 0u << icon << title << text.toHtmlEscaped()
           << QStringList() << hints << -1;
    QDBusConnection::sessionBus().send(notify);
}

} // namespace DesktopNotifications
