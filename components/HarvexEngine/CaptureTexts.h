#pragma once

#include "HarvexEngineExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

class QTime;
struct CaptureResult;

// Every text the capture shows the user, in one place.
namespace CaptureTexts {

// Names of the capture's threads in the state table.
inline const QString ReceiveThread = QStringLiteral("Empfang");
inline const QString WriteThread = QStringLiteral("Schreiben");
// Not a thread: the row that names the recorded streams.
inline const QString StreamsRow = QStringLiteral("Datenströme");

QString megabytes(qint64 bytes);
QString playTime(std::int64_t ticks);

// Messages
QString connected(const QString& endpoint, const QList<int>& pids);
QString videoOnly();
QString audioOnly();
QString fileCreated(const QString& path);
QString fileExists(const QString& path);
QString fileNotCreated(const QString& path, const QString& error);
QString streamFound(int pid, const QString& description);
QString streamUnsupported(int pid, int streamId);
QString noDataOnPid(int pid);
QString pidNotRecorded(int pid);
QString noPictureOnPid(int pid);
QString noRandomAccess(int pid);
// Streams the program stream and elementary streams cannot hold, as "PID 0x0065: H.264".
QString recordedAsTransportStream(const QStringList& streams, const QString& path);
QString transportStreamNotCreated(const QString& reason);
// A stream Matroska cannot hold (teletext), by its codec's name.
QString notInMatroska(int pid, const QString& codec);
QString noMoreDataOnPid(int pid, const QTime& since);
QString dataBackOnPid(int pid);
QString connectFailed(const QString& endpoint, const QString& reason, int retryMs);
QString stalled(int stallMs, int retryMs);
QString connectionLost(const QString& reason, int retryMs);
QString unexpectedAnswer(const QString& answer, int retryMs);
QString continuityErrors(const QList<std::pair<int, qint64>>& countsByPid);
QString garbageSkipped(qint64 bytes);
QString transportErrors(qint64 packets);
QString writeFailed(const QString& path, const QString& error);
QString nextPartTaken(const QString& taken, const QString& current);
QString unitRefused(int pid, const QString& reason);
// An FFmpeg error code as a reason (FFmpeg's own texts are English).
QString muxerError(int code);
QString muxerNotFinished(const QString& path, const QString& reason);
QString matroskaNotFinished(const QString& path, const QString& reason);
QString noDataReceived(const QString& path);
QString timestampsUnusable(qint64 waitingBytes);
QString summary(const CaptureResult& result);
// The summary after its "Aufnahme beendet: ", for a notification whose title says that already.
HARVEXENGINE_EXPORT QString balance(const CaptureResult& result);
// The summary's fault counts that are not zero ("Kontinuitätsfehler: 3, Verbindungsabbrüche: 1");
// empty when all are.
HARVEXENGINE_EXPORT QString faults(const CaptureResult& result);

// States
QString connecting(const QString& endpoint);
QString receiving(double megabitsPerSecond);
QString waitingToRetry(int retryMs);
QString receiveEnded();
QString waitingForPicture();
QString writingPart(int part, qint64 bytes);
QString writingFiles(qint64 bytes);
QString writeStopped();
QString writeEnded(qint64 bytes);

} // namespace CaptureTexts
