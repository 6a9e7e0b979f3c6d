#pragma once

#include <QString>
#include <QStringList>

// The check of the programs DVD2SVCD needs, and the take-over of their paths from DVD2SVCD's own
// settings into the program's settings copy. No widgets: the settings window shows the report.
namespace EncoderProgramCheck {

// The section of both settings files that lists the programs, one full path per key.
inline const QString ExecutablesSection = QStringLiteral("Executables");

// One line per checked program of the settings file, then the demultiplexer and the encoder, each
// line ending in CR LF; a missing settings file gives one line without line end. Every failure
// text holds a "!", no success text does.
QString CheckExecutables(const QString& settingsFile, const QString& section,
                         const QString& demuxerPath, const QString& encoderPath);
// True when the report names something missing.
bool reportShowsFailure(const QString& report);
// Copies the program paths from DVD2SVCD's own settings into the settings copy.
void ImportExecutables(const QString& dvd2svcdIniFile, const QString& d2sIniFile);

// A picker filter in the Windows form "description|pattern;pattern" as the name filter of a Qt
// file dialog, "description (pattern pattern)".
QString nameFilter(const QString& windowsFilter);

} // namespace EncoderProgramCheck
