/*
 * Turns tooltip window calls and messages into operations on ToolTipWindow widgets. Handles are
 * resolved to widgets on each call, and one that is no ToolTipWindow makes the call do nothing.
 * The tooltip class has to be registered before the first window is created, and the layer object
 * remembers that registration for later creations.
 */
#include "QtToolTipWindowApi.h"

#include "ToolTipWindow.h"
#include "WindowHandles.h"

namespace {

// The cast narrows a handle to tooltip windows, so handles of other widgets also give nullptr.
ToolTipWindow* toolTipWindow(WindowHandle window)
{
    return window ? qobject_cast<ToolTipWindow*>(widgetOf(window)) : nullptr;
}

} // namespace

bool QtToolTipWindowApi::initCommonControlsEx(std::uint32_t size, std::uint32_t classes)
{
    if (size != ToolTipApi::InitCommonControlsSize)
        return false;
    // Other class bits are accepted without effect; 0xFF contains 0x08, so it registers the
    // tooltip class too.
    if (classes & ToolTipApi::TabClasses)
        m_toolTipClassRegistered = true;
    return true;
}

WindowHandle QtToolTipWindowApi::createWindowEx(const WindowCreation& creation)
{
    const bool toolTipClass = creation.className.compare(QLatin1String(ToolTipApi::ToolTipClass),
                                                         Qt::CaseInsensitive) == 0;
    if (!toolTipClass || !m_toolTipClassRegistered)
        return 0;
    QWidget* owner = widgetOf(creation.owner);
    if (creation.owner && !owner)
        return 0; // not a window
    // A window with an owner is its child and is deleted with it; without one it lives until
    // destroyWindow.
    auto* window =
        new ToolTipWindow(owner, creation.style, creation.exStyle & ToolTipApi::TopmostExStyle);
    return windowHandle(window);
}

bool QtToolTipWindowApi::setWindowPos(WindowHandle window, std::intptr_t insertAfter, int, int, int,
                                      int, std::uint32_t)
{
    // A tooltip window places and sizes itself whenever it shows; only its z-order stays.
    ToolTipWindow* toolTip = toolTipWindow(window);
    if (!toolTip)
        return false;
    // Other insertAfter values leave the flag alone, yet the call still succeeds.
    if (insertAfter == ToolTipApi::InsertTopmost || insertAfter == ToolTipApi::InsertNoTopmost)
        toolTip->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == ToolTipApi::InsertTopmost);
    return true;
}

bool QtToolTipWindowApi::destroyWindow(WindowHandle window)
{
    ToolTipWindow* toolTip = toolTipWindow(window);
    delete toolTip;
    return toolTip != nullptr;
}

std::intptr_t QtToolTipWindowApi::addTool(WindowHandle window, const ToolInfo& tool)
{
    ToolTipWindow* toolTip = toolTipWindow(window);
    // A record smaller than 40 bytes is refused before its fields are read.
    if (!toolTip || tool.cbSize < ToolInfo::FirstFormSize)
        return 0;
    toolTip->addTool(tool);
    return 1;
}

std::intptr_t QtToolTipWindowApi::setTitle(WindowHandle window, std::intptr_t icon,
                                           const QString& title)
{
    ToolTipWindow* toolTip = toolTipWindow(window);
    if (!toolTip)
        return 0;
    toolTip->setTitle(icon, title);
    return 1;
}

std::intptr_t QtToolTipWindowApi::setDelayTime(WindowHandle window, std::intptr_t which,
                                               std::intptr_t time)
{
    ToolTipWindow* toolTip = toolTipWindow(window);
    if (toolTip)
        toolTip->setDelayTime(which, time);
    return 0;
}

void QtToolTipWindowApi::becomeDefault()
{
    // A function-local static outlives the call, as the default pointer keeps pointing to it.
    static QtToolTipWindowApi layer;
    ToolTipWindowApi::setDefault(&layer);
}
