#pragma once

#include "TevoxEngine10Export.h"

#include <QDateTime>
#include <QString>

// A message of the engine and the time it was made.
struct TimedMessage
{
    QDateTime time;
    QString text;
};

// A line of the status messages and the log: the local date and time in the PC's short date and
// long time formats, the text, CR LF.
TEVOXENGINE10_EXPORT QString messageLine(const QString& text,
                                         const QDateTime& time = QDateTime::currentDateTime());
