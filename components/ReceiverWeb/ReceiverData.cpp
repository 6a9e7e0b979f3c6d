/*
 * Takes a version's year only from a leading 19xx or 20xx before a dot and digit: "3.1.0" gives
 * none.
 */
#include "ReceiverData.h"

#include <QRegularExpression>

std::optional<int> BoxInfo::versionYear() const
{
    static const QRegularExpression calendarVersion(QStringLiteral("^((?:19|20)\\d\\d)\\.\\d"));
    const QRegularExpressionMatch match = calendarVersion.match(version);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}
