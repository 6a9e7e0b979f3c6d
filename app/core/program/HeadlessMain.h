#pragma once

// Runs the program without any window or tray until SIGINT, SIGTERM or SIGHUP; returns the exit
// code. Needs a QCoreApplication.
int runHeadless();
