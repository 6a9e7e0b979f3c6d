#pragma once

#include "StatusMessage.h"

#include <cstdio>

// A line Tevox prints on standard output. Under systemd the journal adds the time itself and reads
// the priority from a "<n>" prefix; anywhere else the line carries its own ISO 8601 time. Lines
// are never cut.
namespace ConsoleLine {

enum class Form
{
    Journal,
    Terminal
};

// Journal when systemd started the program: it sets JOURNAL_STREAM, NOTIFY_SOCKET or
// INVOCATION_ID.
Form formOfEnvironment();

// The line without its end; `time` is that of the message, when it has one.
QString text(Form form, const StatusMessage& message, const QDateTime& now);

// Control characters in the text become '?': text from the receiver could otherwise forge lines
// or take over a terminal. After a failed write (the reader of a pipe went away) nothing more is
// printed, and the program goes on.
void print(std::FILE* out, Form form, const StatusMessage& message);

} // namespace ConsoleLine
