#pragma once

#include <QString>

// The folder of the running program, without a trailing separator.
QString programFolder();

// Lets tests run the program's parts on a folder of their own; an empty folder restores the
// program's.
void setProgramFolder(const QString& folder);

// Where the program's own files live, without a trailing separator. Run from its build folder,
// both are the program's folder. Installed (bin/ beside share/tevox/), the program's folder is
// the system's: the writable files go to $XDG_DATA_HOME/Tevox (~/.local/share/Tevox) and the
// shipped ones are read from share/tevox.
QString writableDataFolder();
QString shippedDataFolder();
