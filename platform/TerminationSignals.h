#pragma once

#include "TevoxPlatformExport.h"

#include <functional>

// Runs the handler on the event loop's thread when the process receives SIGINT, SIGTERM or
// SIGHUP, so quitting from a terminal, a service manager or the end of the session takes the
// program's ordinary way out.
TEVOXPLATFORM_EXPORT void onTerminationRequest(std::function<void()> handler);

// From then on SIGHUP runs this handler instead, on the event loop's thread: a service manager's
// reload. (From a terminal SIGHUP means the terminal is gone, and ends the program.)
TEVOXPLATFORM_EXPORT void onReloadRequest(std::function<void()> handler);

// A file-size limit (ulimit -f) then makes a write fail like a full disk instead of ending the
// process in the middle of a recording.
TEVOXPLATFORM_EXPORT void ignoreFileSizeLimitSignal();

// A reader that goes away (Tevox --headless | head) then makes a write fail instead of ending the
// process before it has stopped its recording and told the receiver.
TEVOXPLATFORM_EXPORT void ignoreBrokenPipeSignal();
