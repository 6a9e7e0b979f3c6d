#pragma once

#include "TevoxEngine10Export.h"

#include "Programme.h"

#include <QByteArray>
#include <QString>

// The command text one receiver connection carries, and its one reader.
namespace ReceiverCommand {

// More than this is no command of a receiver.
constexpr qsizetype MaxBytes = 64 * 1024;
// A receiver writes its command at once; a connection that takes longer is cut off.
constexpr int MaxMilliseconds = 5000;

const QString RecordMarker = QStringLiteral("command=\"record\"");
const QString StopMarker = QStringLiteral("command=\"stop\"");

enum class Kind
{
    None,
    Record,
    Stop
};

// True once the text holds the closing root element.
TEVOXENGINE10_EXPORT bool isComplete(const QByteArray& received);

// Decoded in the encoding the XML declaration names: UTF-8 or ISO-8859-1; without a
// declaration in the ANSI code page.
TEVOXENGINE10_EXPORT QString decode(const QByteArray& received);

// The command attribute of the record element below the root ("record" or "stop", exact case).
// Only a text that breaks off as XML before that element is searched for the markers, the record
// marker first: old firmware leaves tags unclosed further down.
TEVOXENGINE10_EXPORT Kind kindOf(const QString& text);

// The programme of a record command, character references decoded and the PIDs as numbers.
// Elements are found by their marks, as GetXMLValue finds them: firmware before 2004 sends text
// that is no well-formed XML. Throws ComError: 5 for a broken element, 13 for a PID that is no
// number.
TEVOXENGINE10_EXPORT Programme programmeOf(const QString& text);

// The start of a text for a message line: control characters as '?', cut to maxLength.
TEVOXENGINE10_EXPORT QString shortened(const QString& text, qsizetype maxLength = 60);

} // namespace ReceiverCommand
