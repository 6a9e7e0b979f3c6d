#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// How a recording's files are named: "<title> (<channel>) (<ddmmmyyyy hhmm>).<ending>", in plain
// ASCII for the encoding tools.
namespace RecordingNames {

// The file system's limit for one name, in bytes.
constexpr qsizetype MaxNameBytes = 255;

// Keeps blanks, ASCII letters and digits, "(", ")" and "."; drops every other character.
QString CleanFileName(const QString& name);

// Umlauts and sharp s as German writes them without ("ae", "ss"), other letters with diacritics
// as their base letter; everything else unchanged.
QString transliterate(const QString& text);

// "ddmmmyyyy hhmm" with the locale's abbreviated month name, transliterated: German gives
// "27Dez2000 2015" and "05Maer2001 0705".
QString timeStamp(const QDateTime& when);

// The name up to and without its ending, e.g. "Nachrichten (Kanal Eins) (27Dez2000 2015", title
// and channel transliterated and cleaned. An empty title becomes "Aufnahme"; a long one is
// shortened so that every file of the recording fits MaxNameBytes, with a part number "[999]"
// and a free-name suffix up to ") (999" added.
QString baseName(const QString& title, const QString& channel, const QDateTime& when);

// A base name none of whose files exist: the base itself, else "<base>) (2", "<base>) (3", ...
// so every name still ends in ")<ending>". isTaken is asked for each candidate file path.
QString freeBaseName(const QString& folder, const QString& base, const QStringList& endings,
                     const std::function<bool(const QString&)>& isTaken);

// The next name after a taken one: "<name> (2).<ending>" for "<name>.<ending>", then " (3)"...
QString numberedPath(const QString& path, int number);

} // namespace RecordingNames
