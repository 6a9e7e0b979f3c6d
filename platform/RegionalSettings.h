#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Date and time texts in the process locale's formats, through the C library as the regional
// settings of the PC would give them (German: "15.12.2026", "20:15:00", "Dez").
namespace RegionalSettings {

QString shortDate(const QDateTime& value);
QString longTime(const QDateTime& value);
QString abbreviatedMonthName(const QDateTime& value);

// Reads "<short date> <long time>" (or a date alone) in the locale's formats.
std::optional<QDateTime> parseDateTime(const QString& text);

} // namespace RegionalSettings
