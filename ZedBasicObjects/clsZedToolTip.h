#pragma once

#include "TevoxBObj10Export.h"

#include "ComObject.h"
#include "ToolTipWindowApi.h"

#include <QLatin1StringView>
#include <QString>

#include <cstdint>

// Gives the controls of a client's form tooltips, with a title, an icon and delay times, through
// one tooltip window that the object owns from Init until it is released.
class TEVOXBOBJ10_EXPORT clsZedToolTip : public ComObject
{
public:
    // The class has no published class identifier; it registers under its programmatic name.
    static constexpr QLatin1StringView ProgId{"ZedBObj10.clsZedToolTip"};

    // The type library's enumerations carry the numbers of the window constants.
    enum ToolTipIcon : std::int16_t
    {
        ttNoIcon = ToolTipApi::NoIcon,
        ttInfoIcon = ToolTipApi::InfoIcon,
        ttWarningIcon = ToolTipApi::WarningIcon,
        ttErrorIcon = ToolTipApi::ErrorIcon,
    };
    // Window styles for Init; members combine.
    enum ToolTipFlag : std::int32_t
    {
        ttfAlwaysTip = ToolTipApi::AlwaysTip,
        ttfNoPrefix = ToolTipApi::NoPrefix,
        ttfNoAnimate = ToolTipApi::NoAnimate,
        ttfNoFade = ToolTipApi::NoFade,
        ttfBalloon = ToolTipApi::Balloon,
    };
    // Tool flags for AddToolTip; members combine.
    enum ToolTipFlagStyle : std::int32_t
    {
        ttfCenterTip = ToolTipApi::CenterTip,
        ttfRtlReading = ToolTipApi::RtlReading,
        ttfTrack = ToolTipApi::Track,
        ttfAbsolute = ToolTipApi::Absolute,
        ttfTransparent = ToolTipApi::Transparent,
    };
    enum ToolTipDelay : std::int32_t
    {
        ttReshow = ToolTipApi::Reshow,
        ttAutoPop = ToolTipApi::AutoPop,
        ttInitial = ToolTipApi::Initial,
    };

    // Uses the window layer installed at the time of creation (ToolTipWindowApi::current()).
    clsZedToolTip();
    ~clsZedToolTip() override;

    // Always true, also when the window could not be made: then every other operation does
    // nothing.
    bool Init(WindowHandle lHWndForm, std::int32_t lHInstance, std::int32_t nFlags);
    void AddToolTip(WindowHandle lHWndContainer, WindowHandle lHWndControl, std::int32_t nFlags,
                    const QString& sText = QString());
    QString Title() const;
    void setTitle(const QString& newTitle);
    void setIcon(std::int16_t newIcon); // write-only
    void SetDelayTime(std::int32_t tDelayTime, std::int32_t lTime);

private:
    void DestroyToolTipWindow();

    ToolTipWindowApi& m_api;
    WindowHandle m_toolTipWindow = 0;
    std::int32_t m_instance = 0;
    std::int16_t m_icon = ttNoIcon;
    QString m_title;
};
