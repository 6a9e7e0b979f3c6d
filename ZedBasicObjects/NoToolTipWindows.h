#pragma once

#include "ToolTipWindowApi.h"

// The layer of a program without widgets: it has no windows to give tips.
ToolTipWindowApi& noToolTipWindows();
