/*
 * Joins date, time and text with single blanks; line breaks inside the text are kept as they are.
 */
#include "MessageLine.h"

#include "platform/RegionalSettings.h"

QString messageLine(const QString& text, const QDateTime& time)
{
    return RegionalSettings::shortDate(time) + u' ' + RegionalSettings::longTime(time) + u' ' +
           text + QStringLiteral("\r\n");
}
