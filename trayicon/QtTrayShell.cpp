/*
 * Shows tray icons through QSystemTrayIcon and turns their activations back into Windows mouse
 * messages. notifyIcon looks up an icon among the direct children of the record's window, by an
 * object name built from uID, then creates, updates or deletes it. No separate table of icons is
 * kept; the window's child list serves as the registry. An activation runs through
 * mouseMessagesFor to TrayShell::deliver, which posts to that window.
 */
#include "QtTrayShell.h"

namespace {

// One icon in the notification area with the record it was last given.
class ShellIcon : public QSystemTrayIcon
{
    Q_OBJECT

public:
    explicit ShellIcon(const NotifyIconData& data) : QSystemTrayIcon(data.hWnd)
    {
        // Copied here because take() leaves both fields alone, and deliver() drops messages for a
        // record without a window.
        m_data.hWnd = data.hWnd;
        m_data.uID = data.uID;
        setObjectName(nameFor(data.uID));
        connect(this, &QSystemTrayIcon::activated, this, &ShellIcon::report);
        take(data);
    }

    static QString nameFor(std::uint32_t id) { return QStringLiteral("trayIcon%1").arg(id); }

    static ShellIcon* find(const NotifyIconData& data)
    {
        if (!data.hWnd)
            return nullptr;
        // Only direct children count, so an icon with the same uID under a nested widget is not
        // mistaken for this one.
        return data.hWnd->findChild<ShellIcon*>(nameFor(data.uID), Qt::FindDirectChildrenOnly);
    }

    // Takes over the fields the record's flags mark as valid.
    void take(const NotifyIconData& data)
    {
        if (data.uFlags & TrayNotify::MessageValid) {
            // Or-ed in, not assigned: a later balloon record carrying only InfoValid leaves the
            // callback message in force.
            m_data.uFlags |= TrayNotify::MessageValid;
            m_data.uCallbackMessage = data.uCallbackMessage;
        }
        if (data.uFlags & TrayNotify::IconValid)
            setIcon(data.hIcon);
        if (data.uFlags & TrayNotify::TipValid)
            setToolTip(data.szTip);
        if (data.uFlags & TrayNotify::InfoValid)
            showMessage(data.szInfoTitle, data.szInfo,
                        data.dwInfoFlags == TrayNotify::WarningBalloon
                            ? QSystemTrayIcon::Warning
                            : QSystemTrayIcon::Information);
    }

private:
    void report(QSystemTrayIcon::ActivationReason reason)
    {
        // Delivery only posts, so no handler can delete this icon while the loop still reads
        // m_data.
        for (std::uint32_t mouseMessage : QtTrayShell::mouseMessagesFor(reason))
            TrayShell::deliver(m_data, mouseMessage);
    }

    NotifyIconData m_data;
};

} // namespace

bool QtTrayShell::notifyIcon(TrayNotify::Message message, const NotifyIconData& data)
{
    ShellIcon* icon = ShellIcon::find(data);
    switch (message) {
    case TrayNotify::AddIcon:
        // A second add for the same window and uID is refused and leaves the existing icon
        // untouched.
        if (!data.hWnd || icon)
            return false;
        (new ShellIcon(data))->show();
        return true;
    case TrayNotify::ModifyIcon:
        if (!icon)
            return false;
        icon->take(data);
        return true;
    case TrayNotify::DeleteIcon:
        delete icon;
        return icon != nullptr;
    }
    return false;
}

void QtTrayShell::setForegroundWindow(QWidget* window)
{
    // A hidden window stays hidden; it would otherwise be activated the next time it shows.
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

bool QtTrayShell::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QList<std::uint32_t> QtTrayShell::mouseMessagesFor(QSystemTrayIcon::ActivationReason reason)
{
    using namespace TrayNotify;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return {LeftButtonDown, LeftButtonUp};
    case QSystemTrayIcon::DoubleClick:
        // The second press of a double click arrives as the double-click message.
        return {LeftButtonDoubleClick, LeftButtonUp};
    case QSystemTrayIcon::Context:
        return {RightButtonDown, RightButtonUp};
    case QSystemTrayIcon::MiddleClick:
        return {MiddleButtonDown, MiddleButtonUp};
    // The empty list makes report() post nothing.
    case QSystemTrayIcon::Unknown:
        break;
    }
    return {};
}

#include "QtTrayShell.moc"
