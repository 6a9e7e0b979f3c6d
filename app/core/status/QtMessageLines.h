#pragma once

#include "ConsoleLine.h"

#include <cstdio>

// From now on Qt's own messages (its warnings, a library's debug output) are console lines with
// their level, as Tevox's are: under systemd the journal files them by priority (debug <7>).
void printQtMessagesAsLines(std::FILE* out, ConsoleLine::Form form);
