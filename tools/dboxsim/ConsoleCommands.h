#pragma once

#include "SimOptions.h"

#include <QString>

// Runs one console line: "record" or "stop", optionally followed by command options (which stay
// in effect for later commands and the HTTP answers). Prints "sent <command> to <host:port>",
// "failed <command> to <host:port>: <reason>" or "error: <what is wrong with the line>".
void runConsoleCommand(const QString& line, SimOptions& options);
