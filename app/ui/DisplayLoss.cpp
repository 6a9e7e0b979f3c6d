#include "DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

std::function<void()> lossHandler;
QtMessageHandler previousHandler = nullptr;

bool reportsDisplayLoss(QtMsgType type, const QString& message)
{
    // "The X11 connection broke (error 1). Did the X11 server die?", "The X11 connection broke:
    // ...", "The Wayland connection broke. Did the Wayland compositor die?"
    return type == QtWarningMsg &&
           (message.startsWith(QLatin1String("The X11 connection broke")) ||
            message.startsWith(QLatin1String("The Wayland connection broke")));
}

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    if (!lossHandler || !reportsDisplayLoss(type, message))
        return;
    std::exchange(lossHandler, nullptr)();
    std::fflush(nullptr);
    // Qt's exit(1) follows this warning and would destroy windows under a dead connection.
    std::_Exit(0);
}

} // namespace

void onDisplayLoss(std::function<void()> handler)
{
    lossHandler = std::move(handler);
    if (lossHandler && !previousHandler)
        previousHandler = qInstallMessageHandler(watchMessages);
}
