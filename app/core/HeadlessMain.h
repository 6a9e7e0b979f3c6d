#pragma once

// Runs the program without any window or tray until SIGINT or SIGTERM; returns the exit code.
// Needs a QCoreApplication.
int runHeadless();
