#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The component model's date: days since 30 Dec 1899 with the time of day as the fraction
// (for days before that date the fraction still counts forwards from midnight).
namespace DateSerial {

std::optional<double> fromDateTime(const QDateTime& value); // nullopt outside 100..9999
std::optional<QDateTime> toDateTime(double serial);

// The locale's short date and long time; a date alone at midnight, a time alone on day 0.
QString toText(const QDateTime& value);
std::optional<QDateTime> fromText(const QString& text);

} // namespace DateSerial
