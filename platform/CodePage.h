#pragma once

#include "TevoxPlatformExport.h"

#include <QByteArray>
#include <QString>

// The ANSI code page (Windows-1252), used wherever text meets bytes: files, INI files, sockets.
// Every byte 0x00-0xFF survives fromAnsi followed by toAnsi; the five bytes 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, as Windows does.

// Characters outside Windows-1252 become '?', one per character.
TEVOXPLATFORM_EXPORT QByteArray toAnsi(const QString& text);
TEVOXPLATFORM_EXPORT QString fromAnsi(const QByteArray& bytes);
