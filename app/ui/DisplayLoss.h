#pragma once

#include <functional>

// Qt's X11 and Wayland connections end the process with exit(1) when the display goes away
// (logout, a crashed or stopped X server). The warning they print just before is the last
// moment the program runs: the handler runs there, then the process ends with 0, as after
// "&Beenden". The handler must not touch any window. nullptr removes it.
void onDisplayLoss(std::function<void()> handler);
