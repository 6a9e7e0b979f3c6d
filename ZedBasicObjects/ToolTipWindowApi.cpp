#include "ToolTipWindowApi.h"

#include "QtToolTipWindowApi.h"

namespace {
ToolTipWindowApi* installedApi = nullptr;
}

ToolTipWindowApi& ToolTipWindowApi::current()
{
    static QtToolTipWindowApi qtWindows;
    return installedApi ? *installedApi : qtWindows;
}

void ToolTipWindowApi::install(ToolTipWindowApi* api)
{
    installedApi = api;
}
