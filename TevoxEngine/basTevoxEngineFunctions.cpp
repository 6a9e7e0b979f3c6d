/*
 * Cuts single values out of a receiver's XML by plain text search and sets the PC's clock.
 */
#include "basTevoxEngineFunctions.h"

#include "ZedBasicObjects/ComError.h"
#include "platform/SystemClock.h"

namespace basTevoxEngineFunctions {

QString GetXMLValue(const QString& sXMLData, const QString& tag)
{
    const QString openingMark = "<" + tag + ">";
    const QString closingMark = "</" + tag + ">";
    const qsizetype opening = sXMLData.indexOf(openingMark);
    const qsizetype closing = sXMLData.indexOf(closingMark);
    // Receivers since 2004 no longer send every element (onidsid went away): absent means empty.
    if (opening < 0 && closing < 0)
        return {};
    const qsizetype start = opening + openingMark.size();
    const qsizetype length = closing - start;
    // For "<a>5</a>" the value starts at 3 and the closing mark at 4, so length is 1. With only
    // one mark found, start or length means nothing, so both positions are tested too.
    if (opening < 0 || closing < 0 || length < 0)
        throw ComError(
            InvalidArgument,
            QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument: <%1>").arg(tag));
    return sXMLData.mid(start, length);
}

bool SetSystemDateTime(const QDateTime& value)
{
    // Takes over the clock digits as local time, dropping milliseconds and any time zone the value
    // carries.
    const QDateTime toTheSecond(
        value.date(), QTime(value.time().hour(), value.time().minute(), value.time().second()));
    return SystemClock::instance().setLocalDateTime(toTheSecond);
}

} // namespace basTevoxEngineFunctions
