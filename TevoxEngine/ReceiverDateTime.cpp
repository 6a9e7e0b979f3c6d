#include "ReceiverDateTime.h"

namespace ReceiverDateTime {

namespace {

std::optional<QDateTime> read(const QString& dateText, const QString& timeText)
{
    const QDate date = QDate::fromString(dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QTime time = QTime::fromString(timeText.trimmed(), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

std::optional<QDateTime> parse(const QString& dateText, const QString& timeText)
{
    if (auto value = read(dateText, timeText))
        return value;
    // Firmware of autumn 2002 answered each of the two questions with the other's text.
    return read(timeText, dateText);
}

} // namespace ReceiverDateTime
