#pragma once

// The start-up sequence with windows and tray, then the event loop; returns the exit code.
// Needs a QApplication.
int runGui();
