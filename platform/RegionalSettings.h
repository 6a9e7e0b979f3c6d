#pragma once

#include "TevoxPlatformExport.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Date and time texts in the process locale's formats, through the C library as the regional
// settings of the PC would give them (German: "15.12.2026", "20:15:00", "Dez").
namespace RegionalSettings {

TEVOXPLATFORM_EXPORT QString shortDate(const QDateTime& value);
TEVOXPLATFORM_EXPORT QString longTime(const QDateTime& value);
TEVOXPLATFORM_EXPORT QString abbreviatedMonthName(const QDateTime& value);

// Reads "<short date> <long time>" (or a date alone) in the locale's formats.
TEVOXPLATFORM_EXPORT std::optional<QDateTime> parseDateTime(const QString& text);

} // namespace RegionalSettings
