#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The receiver's clock answers "DD.MM.YYYY" and "HH:MM:SS" (each with a line end), whatever
// language the PC speaks.
namespace ReceiverDateTime {

// The local date and time from the answers to "/control/getdate" and "/control/gettime";
// nothing when they cannot be read.
std::optional<QDateTime> parse(const QString& dateText, const QString& timeText);

} // namespace ReceiverDateTime
