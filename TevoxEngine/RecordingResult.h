#pragma once

#include "TevoxEngine10Export.h"

#include "RecordingFiles.h"

#include "components/HarvexEngine/CaptureResult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What a recording that is over left behind: its programme, files and log, and what its capture
// did, as numbers. Every text about it (the summary, the faults for the recent list, the command
// after a recording and the notification) is made from these, never read back out of a text.
struct TEVOXENGINE10_EXPORT RecordingResult
{
    QString title;
    QString channel;
    QDateTime start;
    // From the record command to the stop, on the PC's clock.
    qint64 durationSeconds = 0;
    // As named at the start; the EPG text and the log where they were written.
    RecordingFiles files;
    QString logText;
    // Duration of the stream, bytes, the stream files written, faults per kind and per PID,
    // interruptions.
    CaptureResult capture;

    // The stream files written: program stream parts in order, video then audio, or transport
    // stream parts.
    const QStringList& writtenFiles() const { return capture.files; }
    // The stream's path without part number and extension.
    QString basePath() const;
    // The fault counts that are not zero ("Kontinuitätsfehler: 3, Verbindungsabbrüche: 1");
    // empty when the capture counted none.
    QString faults() const;
};
