/*
 * Turns a control's mouse signals into lines of text, in the order raised, so that a test can
 * compare them as one list; the Shift argument is left out.
 */
#pragma once

#include "trayicon/ctlZedTrayIcon.h"

#include <QStringList>

// Writes down the events a control raises, e.g. "MouseDown 2 x=3870 y=0".
class TrayEventLog
{
public:
    // The handlers capture this without a context object that would disconnect them, so the
    // control must raise nothing once the log is gone.
    explicit TrayEventLog(ctlZedTrayIcon& control)
    {
        auto button = [this](const char* name) {
            return [this, name](qint16 button, qint16, float x, float y) {
                entries << QStringLiteral("%1 %2 x=%3 y=%4").arg(name).arg(button).arg(x).arg(y);
            };
        };
        QObject::connect(&control, &ctlZedTrayIcon::MouseDown, button("MouseDown"));
        QObject::connect(&control, &ctlZedTrayIcon::Click, button("Click"));
        QObject::connect(&control, &ctlZedTrayIcon::DblClick, button("DblClick"));
        QObject::connect(&control, &ctlZedTrayIcon::MouseMove, [this](float x, float y) {
            entries << QStringLiteral("MouseMove x=%1 y=%2").arg(x).arg(y);
        });
    }

    QStringList entries;
};
