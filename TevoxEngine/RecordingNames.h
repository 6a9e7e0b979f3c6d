#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// How a recording's files are named: "<title> (<channel>) (<ddmmmyyyy hhmm>).<ending>".
namespace RecordingNames {

// Keeps blanks, ASCII letters and digits, "(", ")" and "."; drops every other character.
QString CleanFileName(const QString& name);

// "ddmmmyyyy hhmm" with the locale's abbreviated month name: German gives "27Dez2000 2015".
QString timeStamp(const QDateTime& when);

// The name up to and without its ending, e.g. "Nachrichten (Kanal Eins) (27Dez2000 2015".
QString baseName(const QString& title, const QString& channel, const QDateTime& when);

// A base name none of whose files exist: the base itself, else "<base>) (2", "<base>) (3", ...
// so every name still ends in ")<ending>". fileExists is asked for each candidate file path.
QString freeBaseName(const QString& folder, const QString& base, const QStringList& endings,
                     const std::function<bool(const QString&)>& fileExists);

} // namespace RecordingNames
