/*
 * Gathers what a stopped recording left behind from the engine's state, the files on disk and the
 * capture's summary line. Paths the engine names count as written only if a file is there, while
 * the base path is taken from the name alone.
 */
#include "FinishedRecording.h"

#include "TevoxEngine/clsTevoxEngine.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString withoutExtension(const QString& path)
{
    const QFileInfo file(path);
    const qsizetype dot = file.fileName().lastIndexOf(u'.');
    // Only the file name is searched, so dots in folders do not matter: "/a/film.1.ts" becomes
    // "/a/film.1". A name without a dot, or with just a leading one, stays whole.
    return dot <= 0 ? path : path.left(path.size() - file.fileName().size() + dot);
}

} // namespace

QStringList writtenFiles(const RecordingFiles& files)
{
    QStringList written;
    if (!files.programStream.isEmpty()) {
        // Parts are numbered without gaps, so the first missing one ends the search: with 1, 2 and
        // 4 on disk, only 1 and 2 are listed.
        for (int part = 1;; ++part) {
            const QString path = HarvexCapture::partPath(files.programStream, part);
            if (!QFileInfo(path).isFile())
                break;
            written << path;
        }
    }
    for (const QString& path : {files.video, files.audio})
        if (!path.isEmpty() && QFileInfo(path).isFile())
            written << path;
    return written;
}

FinishedRecording finishedRecording(const clsTevoxEngine& engine, const QDateTime& end)
{
    const RecordingFiles& files = engine.recordingFiles();
    FinishedRecording recording;
    recording.title = engine.programme().epgTitle;
    recording.channel = engine.programme().channelName;
    recording.start = engine.recordingStart();
    // A clock set back during the recording would give a negative length; it becomes 0.
    recording.durationSeconds = std::max<qint64>(0, recording.start.secsTo(end));
    recording.faults = faultsOfSummary(engine.LastSummary());
    recording.files = writtenFiles(files);
    recording.basePath =
        withoutExtension(files.programStream.isEmpty() ? files.video : files.programStream);
    recording.log = files.log;
    return recording;
}

QString faultsOfSummary(const QString& summary)
{
    // "... Kontinuitätsfehler: 3, Datenmüll: 0 Bytes, Verbindungsabbrüche: 1"
    static const QRegularExpression count(
        QStringLiteral("(Kontinuitätsfehler|Datenmüll|Verbindungsabbrüche): (\\d+)( Bytes)?"));
    QStringList faults;
    // A count of 0 is left out; the others are taken over with their label and, for "Datenmüll",
    // the unit.
    for (const QRegularExpressionMatch& match : count.globalMatch(summary))
        if (match.captured(2).toLongLong() != 0)
            faults << match.captured(0);
    return faults.join(", ");
}
