#pragma once

#include "TevoxPlatformExport.h"

#include <QtGlobal>

// Whether a process started detached, and so no child of ours, still runs: polled by its id, as
// the encoder chain waits for the programs it hands work to.
TEVOXPLATFORM_EXPORT bool isProcessRunning(qint64 processId);
