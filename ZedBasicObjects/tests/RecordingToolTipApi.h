/*
 * Stands in for the real window layer and makes no windows: each call appends a line to the log
 * and returns a fixed or counted result. The constructor installs the object, so it must exist
 * before the tooltip object under test, which binds the current layer when it is constructed, and
 * must be destroyed after it. Creation data and tools are also kept whole, because their log lines
 * show only the window number.
 */
#pragma once

#include "ZedBasicObjects/ToolTipWindowApi.h"

#include <QList>
#include <QStringList>

// A window layer that writes down what the tooltip object asked of it, e.g.
// "setTitle 1001 2 Titel"; windows it makes are numbered from 1001, or it fails them on request.
// Installed for the lifetime of the object.
class RecordingToolTipApi : public ToolTipWindowApi
{
public:
    RecordingToolTipApi() { ToolTipWindowApi::install(this); }
    ~RecordingToolTipApi() override { ToolTipWindowApi::install(nullptr); }

    bool initCommonControlsEx(std::uint32_t size, std::uint32_t classes) override
    {
        // The classes are written in hexadecimal, so 255 appears as 0xff.
        log << QStringLiteral("initCommonControlsEx %1 0x%2").arg(size).arg(classes, 0, 16);
        return true;
    }

    WindowHandle createWindowEx(const WindowCreation& creation) override
    {
        creations << creation;
        // A refused creation does not use up a number: after one failure the next window is still
        // 1001.
        const WindowHandle window = failCreation ? 0 : nextWindow++;
        log << QStringLiteral("createWindowEx -> %1").arg(window);
        return window;
    }

    bool setWindowPos(WindowHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                      std::uint32_t flags) override
    {
        log << QStringLiteral("setWindowPos %1 %2 %3 %4 %5 %6 %7")
                   .arg(window)
                   .arg(insertAfter)
                   .arg(x)
                   .arg(y)
                   .arg(cx)
                   .arg(cy)
                   .arg(flags);
        return true;
    }

    bool destroyWindow(WindowHandle window) override
    {
        log << QStringLiteral("destroyWindow %1").arg(window);
        return true;
    }

    std::intptr_t addTool(WindowHandle window, const ToolInfo& tool) override
    {
        tools << tool;
        log << QStringLiteral("addTool %1").arg(window);
        return 1;
    }

    std::intptr_t setTitle(WindowHandle window, std::intptr_t icon, const QString& title) override
    {
        // The title is filled in last, so a "%1" inside it is not taken for a placeholder.
        log << QStringLiteral("setTitle %1 %2 %3").arg(window).arg(icon).arg(title);
        return 1;
    }

    std::intptr_t setDelayTime(WindowHandle window, std::intptr_t which,
                               std::intptr_t time) override
    {
        log << QStringLiteral("setDelayTime %1 %2 %3").arg(window).arg(which).arg(time);
        return 0;
    }

    bool failCreation = false;
    WindowHandle nextWindow = 1001;
    QStringList log;
    QList<WindowCreation> creations;
    QList<ToolInfo> tools;
};
