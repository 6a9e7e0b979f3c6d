#pragma once

#include "SimOptions.h"

#include <QString>

class ControlServer;
class StreamServer;
struct TodaySimulation;

// Runs one console line: "record" or "stop", optionally followed by command options (which stay
// in effect for later commands and the HTTP answers). Prints "sent <command> to <host:port>",
// "failed <command> to <host:port>: <reason>" or "error: <what is wrong with the line>".
// With a stream server, faults too: "stall <ms>", "reset", "garbage <bytes>",
// "drop <pid> <count>", "silence <pid> <ms>" (decimal PID); each answers "done <line>"; and
// "pmt-change", which adds the --pmt-added-apid track to the PMT now.
// "off" closes the HTTP control interface (connections are refused) and "on" opens it again,
// as when the receiver is switched off and on; each answers "done <line>".
// As today's receiver (`today` set) it sends no commands: its own lines (TodayConsole.h) and the
// stream faults.
void runConsoleCommand(const QString& line, SimOptions& options, ControlServer& control,
                       StreamServer* stream, TodaySimulation* today);
