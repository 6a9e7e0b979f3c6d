#pragma once

#include "HarvexEngineExport.h"

// A running capture. Stop ends it, finishes its files and delivers its last reports before it
// returns. Releasing the object without Stop also ends the capture and finishes the files; reports
// not yet delivered are then dropped, since the callback may be going away too.
class HARVEXENGINE_EXPORT IHarvexProcess
{
public:
    static constexpr const char* InterfaceId = "DFD28733-9E43-48C8-892D-045BC5804BF5";

    virtual ~IHarvexProcess() = default;
    virtual void Stop() = 0;
};
