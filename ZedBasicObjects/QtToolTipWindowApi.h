#pragma once

#include "TevoxToolTipWindowsExport.h"

#include "ToolTipWindowApi.h"

// Tooltip windows made of Qt widgets (ToolTipWindow). Only windows of its own making are
// destroyed or receive messages; any other handle is left alone.
class TEVOXTOOLTIPWINDOWS_EXPORT QtToolTipWindowApi : public ToolTipWindowApi
{
public:
    // Tooltip objects made from now on get Qt windows: a program with widgets calls it at its
    // start.
    static void becomeDefault();

    bool initCommonControlsEx(std::uint32_t size, std::uint32_t classes) override;
    WindowHandle createWindowEx(const WindowCreation& creation) override;
    bool setWindowPos(WindowHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                      std::uint32_t flags) override;
    bool destroyWindow(WindowHandle window) override;

    std::intptr_t addTool(WindowHandle window, const ToolInfo& tool) override;
    std::intptr_t setTitle(WindowHandle window, std::intptr_t icon, const QString& title) override;
    std::intptr_t setDelayTime(WindowHandle window, std::intptr_t which,
                               std::intptr_t time) override;

private:
    bool m_toolTipClassRegistered = false;
};
