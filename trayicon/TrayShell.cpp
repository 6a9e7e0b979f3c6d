/*
 * Chooses the shell that controls talk to and carries icon callbacks to their windows as posted Qt
 * events.
 */
#include "TrayShell.h"

#include "QtTrayShell.h"

#include <QCoreApplication>

namespace {
// Not owned: install() stores just the pointer, so the object must outlive its use through
// current().
TrayShell* installedShell = nullptr;
}

TrayShell& TrayShell::current()
{
    static QtTrayShell systemTray;
    return installedShell ? *installedShell : systemTray;
}

void TrayShell::install(TrayShell* shell)
{
    installedShell = shell;
}

void TrayShell::deliver(const NotifyIconData& data, std::uint32_t mouseMessage)
{
    // The QPointer hWnd turns null once its window is destroyed.
    if (!data.hWnd || !(data.uFlags & TrayNotify::MessageValid))
        return;
    // Posted, as the shell posts it: the handler runs from the event loop, not inside the shell.
    QCoreApplication::postEvent(data.hWnd,
                                new TrayCallbackEvent(data.uCallbackMessage, mouseMessage));
}

TrayCallbackEvent::TrayCallbackEvent(std::uint32_t callbackMessage, std::uint32_t mouseMessage)
    : QEvent(eventType()), m_callbackMessage(callbackMessage), m_mouseMessage(mouseMessage)
{
}

QEvent::Type TrayCallbackEvent::eventType()
{
    // Registered once, since a new number per call would break comparisons in event filters.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
