#pragma once

#include <QDateTime>
#include <QString>

// How much a line the program shows matters: the journal files it under its priority.
enum class MessageLevel
{
    Error,
    Warning,
    Information,
    // Only Qt's own debug output: nothing of Tevox's.
    Debug
};

// A line for the messages box. The engine's messages carry the time they were made; the
// program's own lines (errors of its calls, the command port, the settings) carry none.
struct StatusMessage
{
    MessageLevel level = MessageLevel::Information;
    QString text;
    QDateTime time;

    // As the messages box shows it: the engine's lines with the PC's date and time, CR LF.
    QString boxLine() const;
};
