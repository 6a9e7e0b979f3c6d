/*
 * Drives one tooltip window through a replaceable window layer. Init must come first: it discards
 * the previous window, resets icon and title and creates the new window, whose handle gates the
 * other operations. Tools, titles and delays are then passed straight on to that window, while
 * icon and title are also remembered here.
 */
#include "clsZedToolTip.h"

#include "CreateObject.h"

namespace {

const ClassRegistration registration(clsZedToolTip::ProgId,
                                     [] { return std::make_shared<clsZedToolTip>(); });

} // namespace

// The layer is bound once, here, and the destructor still calls it, so it has to outlive this
// object.
clsZedToolTip::clsZedToolTip() : m_api(ToolTipWindowApi::current()) {}

clsZedToolTip::~clsZedToolTip()
{
    DestroyToolTipWindow();
}

bool clsZedToolTip::Init(WindowHandle lHWndForm, std::int32_t lHInstance, std::int32_t nFlags)
{
    DestroyToolTipWindow();
    m_api.initCommonControlsEx(ToolTipApi::InitCommonControlsSize, ToolTipApi::Win95Classes);
    m_icon = ttNoIcon;
    m_title.clear();
    m_instance = lHInstance;

    WindowCreation creation;
    creation.exStyle = ToolTipApi::TopmostExStyle;
    creation.className = QString::fromLatin1(ToolTipApi::ToolTipClass);
    creation.style = static_cast<std::uint32_t>(nFlags) | ToolTipApi::PopupStyle;
    creation.x = creation.y = creation.width = creation.height = ToolTipApi::UseDefault;
    creation.owner = lHWndForm;
    creation.instance = lHInstance;
    // A failed creation leaves 0 here, which turns the later calls into no-ops.
    m_toolTipWindow = m_api.createWindowEx(creation);
    // Only the stacking order changes; the flags make the zero position and size ignored and keep
    // the focus where it is.
    m_api.setWindowPos(m_toolTipWindow, ToolTipApi::InsertTopmost, 0, 0, 0, 0,
                       ToolTipApi::NoSizeNoMoveNoActivate);
    return true;
}

void clsZedToolTip::AddToolTip(WindowHandle lHWndContainer, WindowHandle lHWndControl,
                               std::int32_t nFlags, const QString& sText)
{
    if (!m_toolTipWindow)
        return;
    ToolInfo tool;
    tool.cbSize = ToolInfo::FirstFormSize;
    tool.uFlags = static_cast<std::uint32_t>(nFlags);
    // A tracking tip is shown by its client; every other tool lets the tooltip watch its mouse.
    if (!(nFlags & ttfTrack))
        tool.uFlags |= ToolTipApi::Subclass;
    // Tells the tooltip that uId holds the control's window handle and not a plain number.
    tool.uFlags |= ToolTipApi::IdIsHwnd;
    tool.hwnd = lHWndContainer;
    tool.uId = lHWndControl;
    tool.hinst = m_instance;
    if (!sText.isEmpty())
        tool.lpszText = sText;
    m_api.addTool(m_toolTipWindow, tool);
}

QString clsZedToolTip::Title() const
{
    return m_toolTipWindow ? m_title : QString();
}

void clsZedToolTip::setTitle(const QString& newTitle)
{
    if (!m_toolTipWindow)
        return;
    m_title = newTitle;
    // The window call sets icon and title together, so each setter resends the other's remembered
    // value: setIcon(2) followed by setTitle("Titel") sends 2 with "Titel".
    m_api.setTitle(m_toolTipWindow, m_icon, m_title);
}

void clsZedToolTip::setIcon(std::int16_t newIcon)
{
    if (!m_toolTipWindow)
        return;
    m_icon = newIcon;
    m_api.setTitle(m_toolTipWindow, m_icon, m_title);
}

void clsZedToolTip::SetDelayTime(std::int32_t tDelayTime, std::int32_t lTime)
{
    if (m_toolTipWindow)
        m_api.setDelayTime(m_toolTipWindow, tDelayTime, lTime);
}

// The handle keeps its value: only a new Init replaces it.
void clsZedToolTip::DestroyToolTipWindow()
{
    if (m_toolTipWindow)
        m_api.destroyWindow(m_toolTipWindow);
}
