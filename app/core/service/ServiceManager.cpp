#include "ServiceManager.h"

#include <systemd/sd-daemon.h>

namespace {

void notify(const QString& state)
{
    // The answer is not needed: without a listener there is no one to tell.
    sd_notify(0, state.toUtf8().constData());
}

} // namespace

namespace ServiceManager {

bool startedTevox()
{
    return !qEnvironmentVariableIsEmpty("INVOCATION_ID") ||
           !qEnvironmentVariableIsEmpty("NOTIFY_SOCKET");
}

void notifyReady()
{
    notify(QStringLiteral("READY=1"));
}

void notifyReloading()
{
    notify(QStringLiteral("RELOADING=1"));
}

void notifyStatus(const QString& status)
{
    // One line: a line break would end the assignment.
    notify("STATUS=" + QString(status).replace(u'\n', u' '));
}

void notifyStopping()
{
    notify(QStringLiteral("STOPPING=1"));
}

} // namespace ServiceManager
