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

// A line for the messages box. The engine's messages and a receiver's failed answers carry the
// time they were made; the program's other lines (the command port, the settings) carry none.
struct StatusMessage
{
    MessageLevel level = MessageLevel::Information;
    QString text;
    QDateTime time;

    // As the messages box shows it: the engine's lines with the PC's date and time, CR LF.
    QString boxLine() const;
};
