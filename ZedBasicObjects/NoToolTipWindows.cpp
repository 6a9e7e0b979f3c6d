#include "NoToolTipWindows.h"

namespace {

// A program without widgets has no windows to give tips: every creation fails, so a tooltip
// object does nothing, as after any failed creation.
class NoToolTipWindows : public ToolTipWindowApi
{
public:
    bool initCommonControlsEx(std::uint32_t, std::uint32_t) override { return false; }
    WindowHandle createWindowEx(const WindowCreation&) override { return 0; }
    bool setWindowPos(WindowHandle, std::intptr_t, int, int, int, int, std::uint32_t) override
    {
        return false;
    }
    bool destroyWindow(WindowHandle) override { return false; }
    std::intptr_t addTool(WindowHandle, const ToolInfo&) override { return 0; }
    std::intptr_t setTitle(WindowHandle, std::intptr_t, const QString&) override { return 0; }
    std::intptr_t setDelayTime(WindowHandle, std::intptr_t, std::intptr_t) override { return 0; }
};

} // namespace

ToolTipWindowApi& noToolTipWindows()
{
    static NoToolTipWindows layer;
    return layer;
}
