#pragma once

#include <QString>

// The tray's tooltip: the state's sentence first and whole within the room the tray icon's tip
// field gives it, then the free space on a line of its own, as far as the room left allows: the
// whole line ("Frei: 41,5 GB, noch 41 h"), else the space alone ("Frei: 41,5 GB"), else nothing.
QString trayToolTip(const QString& state, const QString& freeSpace, int room);
