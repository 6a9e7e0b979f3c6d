#pragma once

#include <QString>

// The folder of the running program, without a trailing separator: it holds the D2S folder and
// the help file.
QString programFolder();

// Lets tests run the program's parts on a folder of their own; an empty folder restores the
// program's.
void setProgramFolder(const QString& folder);
