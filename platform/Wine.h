#pragma once

#include "TevoxPlatformExport.h"

#include <QString>
#include <QStringList>

// What stands in for Windows when a Windows program runs: Wine. Knows whether Wine is there, the
// prefix it runs in, and how paths look on either side.
namespace Wine {

// The wine program on PATH; empty when Wine is not installed.
TEVOXPLATFORM_EXPORT QString program();
// $WINEPREFIX, else ~/.wine.
TEVOXPLATFORM_EXPORT QString prefix();

// "X:\dir\file" as the Linux path behind the prefix's dosdevices/x: link, each name found
// regardless of letter case as Windows would (a name not found stays as written). Empty when the
// text is no such path or the drive has no link.
TEVOXPLATFORM_EXPORT QString linuxPath(const QString& windowsPath);
// A Linux path in the Windows form Wine gives it: the drive whose link covers the most of it
// ("Z:\home\me\x" through z: → /). Folders that do not exist yet are kept; a drive root and a
// path ending in "/" end in one backslash. Empty when no drive covers it, or for an empty path.
TEVOXPLATFORM_EXPORT QString windowsPath(const QString& linuxPath);

// Whether the text is a path in Windows form, "X:\\…".
TEVOXPLATFORM_EXPORT bool isWindowsPath(const QString& path);
// Whether the file is a Windows program (".exe" in any letter case).
TEVOXPLATFORM_EXPORT bool isWindowsProgram(const QString& path);

// How to start a program: a Windows program through wine with the program as first argument,
// anything else directly. `problem` names why it cannot start (no Wine), in German.
struct Start
{
    QString program;
    QStringList arguments;
    QString problem;
};
TEVOXPLATFORM_EXPORT Start startOf(const QString& program, const QStringList& arguments);

} // namespace Wine
