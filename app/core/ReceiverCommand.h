#pragma once

#include <QByteArray>
#include <QString>

// The command text one receiver connection carries.
namespace ReceiverCommand {

// More than this is no command of a receiver.
constexpr qsizetype MaxBytes = 64 * 1024;
// A receiver writes its command at once; a connection that takes longer is dropped.
constexpr int MaxMilliseconds = 5000;

const QString RecordMarker = QStringLiteral("command=\"record\"");
const QString StopMarker = QStringLiteral("command=\"stop\"");

// True once the text holds the closing root element.
bool isComplete(const QByteArray& received);

// Decoded in the encoding the XML declaration names: UTF-8 or ISO-8859-1; without a
// declaration in the ANSI code page.
QString decode(const QByteArray& received);

} // namespace ReceiverCommand
