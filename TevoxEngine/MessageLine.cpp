#include "MessageLine.h"

#include "platform/RegionalSettings.h"

QString messageLine(const QString& text)
{
    const QDateTime now = QDateTime::currentDateTime();
    return RegionalSettings::shortDate(now) + u' ' + RegionalSettings::longTime(now) + u' ' + text +
           QStringLiteral("\r\n");
}
