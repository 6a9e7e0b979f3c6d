#pragma once

#include "TevoxBObj10Export.h"

#include <QString>

#include <cstdint>
#include <optional>

// The window functions the tooltip wrapper calls in place of the common-controls tooltip window.
// Window handles stand for widgets (see WindowHandles.h in the Qt layer); 0 is no window. The Qt
// layer, a library of its own, is the default in a program with widgets; tests install their own.
using WindowHandle = quintptr;

namespace ToolTipApi {
constexpr std::uint32_t InitCommonControlsSize = 8;
constexpr std::uint32_t Win95Classes = 0xFF; // ICC_WIN95_CLASSES
constexpr std::uint32_t TabClasses = 0x08;   // ICC_TAB_CLASSES: tab and tooltip classes
constexpr const char* ToolTipClass = "tooltips_class32";

constexpr std::uint32_t TopmostExStyle = 0x00000008; // WS_EX_TOPMOST
constexpr std::uint32_t PopupStyle = 0x80000000;     // WS_POPUP
constexpr int UseDefault = INT32_MIN;                // CW_USEDEFAULT
constexpr std::intptr_t InsertTopmost = -1;          // HWND_TOPMOST
constexpr std::intptr_t InsertNoTopmost = -2;        // HWND_NOTOPMOST
constexpr std::uint32_t NoSizeNoMoveNoActivate = 19; // SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE

// Window styles of a tooltip window (TTS_*).
enum Style : std::uint32_t
{
    AlwaysTip = 1,
    NoPrefix = 2,
    NoAnimate = 16,
    NoFade = 32,
    Balloon = 64
};
// Tool flags (TTF_*).
enum ToolFlag : std::uint32_t
{
    IdIsHwnd = 0x01,
    CenterTip = 0x02,
    RtlReading = 0x04,
    Subclass = 0x10,
    Track = 0x20,
    Absolute = 0x80,
    Transparent = 0x100,
};
// Which delay a delay time sets (TTDT_*).
enum Delay : std::intptr_t
{
    Automatic = 0,
    Reshow = 1,
    AutoPop = 2,
    Initial = 3
};
// Title icons (TTI_*).
enum TitleIcon : std::intptr_t
{
    NoIcon = 0,
    InfoIcon = 1,
    WarningIcon = 2,
    ErrorIcon = 3
};
} // namespace ToolTipApi

// The arguments of a window creation (CreateWindowEx).
struct WindowCreation
{
    std::uint32_t exStyle = 0;
    QString className;
    QString windowName;
    std::uint32_t style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    WindowHandle owner = 0;
    std::intptr_t menu = 0;
    std::int32_t instance = 0;
};

// The tool record in the layout of TOOLINFO's first form: 40 bytes, fields 32 bits wide.
struct ToolInfo
{
    static constexpr std::uint32_t FirstFormSize = 40;

    std::uint32_t cbSize = 0;
    std::uint32_t uFlags = 0;
    WindowHandle hwnd = 0; // the window that contains the tool
    WindowHandle uId = 0;  // with IdIsHwnd: the tool's own window
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::int32_t hinst = 0;
    std::optional<QString> lpszText; // nullopt: the null pointer, no text
};

class TEVOXBOBJ10_EXPORT ToolTipWindowApi
{
public:
    virtual ~ToolTipWindowApi() = default;

    // Registers window classes; the tooltip class needs TabClasses.
    virtual bool initCommonControlsEx(std::uint32_t size, std::uint32_t classes) = 0;
    // The new window's handle, or 0 when it could not be made.
    virtual WindowHandle createWindowEx(const WindowCreation& creation) = 0;
    virtual bool setWindowPos(WindowHandle window, std::intptr_t insertAfter, int x, int y, int cx,
                              int cy, std::uint32_t flags) = 0;
    virtual bool destroyWindow(WindowHandle window) = 0;

    // The messages to a tooltip window (TTM_ADDTOOL, TTM_SETTITLE, TTM_SETDELAYTIME).
    virtual std::intptr_t addTool(WindowHandle window, const ToolInfo& tool) = 0;
    virtual std::intptr_t setTitle(WindowHandle window, std::intptr_t icon,
                                   const QString& title) = 0;
    virtual std::intptr_t setDelayTime(WindowHandle window, std::intptr_t which,
                                       std::intptr_t time) = 0;

    // The layer new tooltip objects use; installing nullptr brings back the default one.
    static ToolTipWindowApi& current();
    static void install(ToolTipWindowApi* api);
    // The default: the window layer a program with widgets sets at its start; without one, a layer
    // that makes no windows.
    static void setDefault(ToolTipWindowApi* api);
};
