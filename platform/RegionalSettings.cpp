/*
 * Formats date-times with strftime and reads them back with strptime, both by way of std::tm and
 * the local 8-bit encoding. The tm fields count years from 1900 and months from 0, so December
 * 2026 is 126 and 11.
 */
#include "RegionalSettings.h"

#include <ctime>

namespace RegionalSettings {

namespace {

std::tm toTm(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    std::tm tm{};
    tm.tm_year = date.year() - 1900;
    tm.tm_mon = date.month() - 1;
    tm.tm_mday = date.day();
    tm.tm_hour = time.hour();
    tm.tm_min = time.minute();
    tm.tm_sec = time.second();
    // Qt numbers Monday 1 to Sunday 7, tm Sunday 0 to Saturday 6; the remainder turns 7 into 0.
    tm.tm_wday = date.dayOfWeek() % 7;
    tm.tm_yday = date.dayOfYear() - 1;
    tm.tm_isdst = -1;
    return tm;
}

QString format(const QDateTime& value, const char* pattern)
{
    const std::tm tm = toTm(value);
    char buffer[128];
    const size_t length = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
}

std::optional<QDateTime> parse(const QByteArray& text, const char* pattern)
{
    std::tm tm{};
    const char* end = strptime(text.constData(), pattern, &tm);
    // Text left over after the pattern is a failure, not ignored.
    if (!end || *end != '\0')
        return std::nullopt;
    const QDate date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    const QTime time(tm.tm_hour, tm.tm_min, tm.tm_sec);
    // Rejects days the month lacks, such as 31 February.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

QString shortDate(const QDateTime& value)
{
    return format(value, "%x");
}

QString longTime(const QDateTime& value)
{
    return format(value, "%X");
}

QString abbreviatedMonthName(const QDateTime& value)
{
    return format(value, "%b");
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QByteArray local = text.trimmed().toLocal8Bit();
    // A date alone fails here for want of a time; the second try gives it midnight.
    if (auto both = parse(local, "%x %X"))
        return both;
    return parse(local, "%x");
}

} // namespace RegionalSettings
