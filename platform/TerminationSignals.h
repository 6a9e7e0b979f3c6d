#pragma once

#include <functional>

// Runs the handler on the event loop's thread when the process receives SIGINT or SIGTERM, so
// quitting from a terminal or a service manager takes the program's ordinary way out.
void onTerminationRequest(std::function<void()> handler);
