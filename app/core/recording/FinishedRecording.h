#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct RecordingFiles;

class clsTevoxEngine;

// What a recording that is over left behind, for the recent list and the command after it.
struct FinishedRecording
{
    QString title;
    QString channel;
    QDateTime start;
    qint64 durationSeconds = 0;
    // The faults of the capture's summary ("Kontinuitätsfehler: 3, Verbindungsabbrüche: 1");
    // empty when clean.
    QString faults;
    // The stream files written, program stream parts in order, else video then audio.
    QStringList files;
    // The path without part number and extension.
    QString basePath;
    QString log;
};

// The engine's recording stopped last, as it stands when it ended at `end`.
FinishedRecording finishedRecording(const clsTevoxEngine& engine, const QDateTime& end);

// The stream files a recording has written so far, program stream parts in order, else video then
// audio.
QStringList writtenFiles(const RecordingFiles& files);

// The counts of the capture's summary line that are not zero; empty when all are.
QString faultsOfSummary(const QString& summary);
