#pragma once

#include "components/HelpViewer/HelpViewer.h"

#include <memory>

// The program-wide help viewer: opened on the help beside the program at start-up, shown by
// "&Hilfe" and F1.
extern std::unique_ptr<HelpViewer> goHelp;

// Opens goHelp on the folder HTMLHelp in the program's folder.
void openProgramHelp();
