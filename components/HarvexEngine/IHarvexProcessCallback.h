#pragma once

#include "CaptureResult.h"
#include "HarvexEngineExport.h"

#include <QString>

// Reports of a running capture. They arrive on the thread that started the capture, one at a time,
// through its event loop. A handler may throw ComError; the capture ignores it. When
// IHarvexProcess::Stop returns, every report of that capture has arrived: its summary
// ("Aufnahme beendet: …") as the last message, then OnFinished as the very last report; nothing
// of it comes later.
class HARVEXENGINE_EXPORT IHarvexProcessCallback
{
public:
    static constexpr const char* InterfaceId = "AEAAA5C1-7D5B-45C0-B966-5AD0063C95AF";

    virtual ~IHarvexProcessCallback() = default;
    virtual void OnMessage(const QString& sMessage) = 0;
    virtual void OnStateChange(const QString& sName, const QString& sState) = 0;
    // Whether stream data reaches the capture: false once none came for 10 s (or no connection
    // could be made), true when it flows again. Sent on changes only; a caller may ignore it.
    virtual void OnDataFlow(bool flowing) { (void)flowing; }
    // What the capture did, once, after its summary. A caller may ignore it.
    virtual void OnFinished(const CaptureResult& result) { (void)result; }
};
