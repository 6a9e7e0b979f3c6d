#pragma once

// Runs the program without any window or tray until SIGINT, SIGTERM or SIGHUP (under a service
// manager SIGHUP re-reads the settings instead); returns the exit code. Needs a
// QCoreApplication.
int runHeadless();
