#include "ToolTipWindowApi.h"

namespace {
ToolTipWindowApi* installedApi = nullptr;
}

ToolTipWindowApi& ToolTipWindowApi::current()
{
    return installedApi ? *installedApi : defaultToolTipWindowApi();
}

void ToolTipWindowApi::install(ToolTipWindowApi* api)
{
    installedApi = api;
}
