/*
 * Converts between QDateTime, the day-number form of a date and text in the system locale. toText
 * and fromText share the same two format helpers, so a change to one of those affects writing and
 * reading alike.
 */
#include "DateSerial.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace DateSerial {

namespace {

// A double, so that dividing whole milliseconds by it keeps the fraction.
constexpr double MillisecondsPerDay = 24.0 * 60 * 60 * 1000;
const QDate DayZero(1899, 12, 30);
const QDate FirstDay(100, 1, 1);
const QDate LastDay(9999, 12, 31);

// The regional settings write the year in full, Qt's short formats only two digits.
QString shortDateFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Without this test a format that already has "yyyy" would have both halves doubled.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// Qt's long time format ends in the time zone, which the regional settings do not show.
QString longTimeFormat()
{
    static const QRegularExpression timeZone(QStringLiteral("\\s*t+\\s*"));
    return QLocale::system().timeFormat(QLocale::LongFormat).remove(timeZone).trimmed();
}

} // namespace

std::optional<double> fromDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    if (!value.isValid() || date < FirstDay || date > LastDay)
        return std::nullopt;
    const double days = double(DayZero.daysTo(date));
    const double fraction = value.time().msecsSinceStartOfDay() / MillisecondsPerDay;
    // The fraction always points away from zero: 06:00 on 31 Dec 1899 is 1.25, and 06:00 on 29 Dec
    // 1899 is -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

std::optional<QDateTime> toDateTime(double serial)
{
    if (!std::isfinite(serial) || serial < double(DayZero.daysTo(FirstDay)) ||
        serial >= double(DayZero.daysTo(LastDay)) + 1)
        return std::nullopt;
    double days = std::trunc(serial);
    double milliseconds = std::round(std::fabs(serial - days) * MillisecondsPerDay);
    // Rounding can reach a full day, which QTime cannot hold. For 1.9999999999 the milliseconds
    // round to 86400000, so the time becomes midnight and the day 2.
    if (milliseconds >= MillisecondsPerDay) {
        milliseconds = 0;
        days += serial < 0 ? -1 : 1;
    }
    const QDate date = DayZero.addDays(qint64(days));
    // Checked again because the carry above can step past the last day.
    if (date < FirstDay || date > LastDay)
        return std::nullopt;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(milliseconds)));
}

QString toText(const QDateTime& value)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(value.date(), shortDateFormat());
    const QString time = locale.toString(value.time(), longTimeFormat());
    // Day zero is tested first, so midnight on that day is written as a time and not as an empty
    // date.
    if (value.date() == DayZero)
        return time;
    if (value.time() == QTime(0, 0))
        return date;
    return date + u' ' + time;
}

std::optional<QDateTime> fromText(const QString& text)
{
    const QLocale locale = QLocale::system();
    const QString trimmed = text.trimmed();
    const QString dateFormat = shortDateFormat();
    const QString timeFormat = longTimeFormat();
    // The three readings each need the whole trimmed text to match. A bare date gets midnight and
    // a bare time gets day zero, the counterparts of toText's short forms.
    QDateTime value = locale.toDateTime(trimmed, dateFormat + u' ' + timeFormat);
    if (const QDate date = locale.toDate(trimmed, dateFormat); date.isValid())
        value = QDateTime(date, QTime(0, 0));
    if (const QTime time = locale.toTime(trimmed, timeFormat); time.isValid())
        value = QDateTime(DayZero, time);
    if (!value.isValid() || !fromDateTime(value))
        return std::nullopt;
    return value;
}

} // namespace DateSerial
