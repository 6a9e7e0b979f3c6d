/*
 * Adds the date and time only when the message has a valid time; otherwise just CR LF.
 */
#include "StatusMessage.h"

#include "TevoxEngine/MessageLine.h"

QString StatusMessage::boxLine() const
{
    return time.isValid() ? messageLine(text, time) : text + QStringLiteral("\r\n");
}
