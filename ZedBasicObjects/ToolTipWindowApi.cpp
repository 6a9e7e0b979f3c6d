/*
 * Chooses the tooltip layer: an installed one comes before the default, and with neither set the
 * layer without windows answers. The pointers are not owned.
 */
#include "ToolTipWindowApi.h"

#include "NoToolTipWindows.h"

namespace {
ToolTipWindowApi* installedApi = nullptr;
ToolTipWindowApi* defaultApi = nullptr;
} // namespace

ToolTipWindowApi& ToolTipWindowApi::current()
{
    if (installedApi)
        return *installedApi;
    return defaultApi ? *defaultApi : noToolTipWindows();
}

void ToolTipWindowApi::install(ToolTipWindowApi* api)
{
    installedApi = api;
}

void ToolTipWindowApi::setDefault(ToolTipWindowApi* api)
{
    defaultApi = api;
}
