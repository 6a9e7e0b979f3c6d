/*
 * Builds the German texts of a capture, from single messages and thread states to the closing
 * summary, out of plain values and without keeping any state. PIDs are formatted by pidText(),
 * sizes by megabytes() and delays by seconds(), so the same value looks alike in the texts that
 * share them. summary() wraps balance(), and balance() and faults() both draw on faultCounts().
 * Numbers formatted through QLocale follow the default locale; those inserted directly by arg() do
 * not.
 */
#include "CaptureTexts.h"

#include "CaptureRequest.h"
#include "CaptureResult.h"
#include "platform/SystemErrorText.h"

extern "C" {
#include <libavutil/error.h>
}

#include <QLocale>
#include <QStringList>
#include <QTime>

#include <cmath>

namespace CaptureTexts {

namespace {

QString seconds(int msecs)
{
    // Three significant digits without trailing zeros: 1500 ms gives 1.5 and 10000 ms gives 10,
    // with the locale's decimal sign.
    return QLocale().toString(msecs / 1000.0, 'g', 3);
}

// The closing sentence shared by the messages about a failed, stalled or lost connection and an
// unexpected answer.
QString retry(int retryMs)
{
    return QStringLiteral("Neuer Versuch in %1 s").arg(seconds(retryMs));
}

// Keeps the number beside its finished text, so faults() can skip zeros without reading the text.
struct FaultCount
{
    qint64 count;
    QString text;
};

// The kinds of fault the summary counts, in its order.
QList<FaultCount> faultCounts(const CaptureResult& result)
{
    // balance() shows all of these and faults() only those that are not zero, so a kind added here
    // appears in both.
    return {
        {result.continuityErrors(),
         QStringLiteral("Kontinuitätsfehler: %1").arg(result.continuityErrors())},
        {result.garbageBytes, QStringLiteral("Datenmüll: %1 Bytes").arg(result.garbageBytes)},
        {result.interruptions, QStringLiteral("Verbindungsabbrüche: %1").arg(result.interruptions)},
    };
}

} // namespace

// Decimal, as disk tools count: the sizes shown agree with what they say of the same files.
QString megabytes(qint64 bytes)
{
    // One decimal place, so 12345678 bytes give 12.3 MB and anything below 50000 bytes shows as
    // 0.0 MB.
    return QLocale().toString(bytes / 1e6, 'f', 1) + " MB";
}

QString playTime(std::int64_t ticks)
{
    // Whole seconds, with the fraction cut off. 333000000 ticks are 3700 s and give "1:01:40";
    // hours are not padded and run on past 24.
    const std::int64_t total = ticks / 90000;
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

QString connected(const QString& endpoint, const QList<int>& pids)
{
    // PIDs keep the order given: 101 and 102 appear as "0x0065, 0x0066".
    QStringList items;
    for (int pid : pids)
        items.append(pidText(pid));
    return QStringLiteral("Verbunden mit %1, PIDs %2").arg(endpoint, items.join(", "));
}

QString videoOnly()
{
    return QStringLiteral("Keine Audio-PID angegeben: es wird nur das Bild aufgenommen");
}

QString audioOnly()
{
    return QStringLiteral("Keine Video-PID angegeben: es wird nur der Ton aufgenommen");
}

QString fileCreated(const QString& path)
{
    return QStringLiteral("Datei angelegt: %1").arg(path);
}

QString fileExists(const QString& path)
{
    return QStringLiteral("Datei existiert bereits: %1").arg(path);
}

QString fileNotCreated(const QString& path, const QString& error)
{
    // Both texts go into a single arg() call, which fills the markers in one pass. With chained
    // calls, a "%1" or "%2" inside the path would be taken for a marker and filled with the error
    // text. The other messages with several free texts do the same.
    return QStringLiteral("Datei %1 kann nicht angelegt werden: %2").arg(path, error);
}

QString streamFound(int pid, const QString& description)
{
    return QStringLiteral("PID %1: %2").arg(pidText(pid), description);
}

QString streamUnsupported(int pid, int streamId)
{
    // The stream ID gets at least two hexadecimal digits in lower case, so 189 appears as 0xbd;
    // only the PID passes through pidText() with its capitals.
    return QStringLiteral("PID %1 enthält keinen aufnehmbaren Datenstrom (Stream-ID 0x%2) und "
                          "wird nicht aufgenommen")
        .arg(pidText(pid))
        .arg(streamId, 2, 16, QLatin1Char('0'));
}

QString noDataOnPid(int pid)
{
    return QStringLiteral("Keine Daten auf PID %1: wird aufgenommen, sobald Daten kommen")
        .arg(pidText(pid));
}

QString pidNotRecorded(int pid)
{
    return QStringLiteral("Keine Daten auf PID %1: nicht aufgenommen").arg(pidText(pid));
}

QString noPictureOnPid(int pid)
{
    return QStringLiteral("Kein Bild auf PID %1: es wird nur der Ton aufgenommen")
        .arg(pidText(pid));
}

QString notInMatroska(int pid, const QString& codec)
{
    return QStringLiteral("PID %1: %2 wird nicht aufgenommen, Matroska kann ihn nicht speichern "
                          "(der Streaming-Typ Transport Stream nimmt ihn auf)")
        .arg(pidText(pid), codec);
}

QString noRandomAccess(int pid)
{
    return QStringLiteral("Kein Einstiegspunkt im Bild auf PID %1: die Aufnahme beginnt ohne ihn")
        .arg(pidText(pid));
}

QString recordedAsTransportStream(const QStringList& streams, const QString& path)
{
    return QStringLiteral("%1 passt nicht in Program Stream oder Elementarströme: die Aufnahme "
                          "wird als Transport Stream %2 geschrieben")
        .arg(streams.join(", "), path);
}

QString transportStreamNotCreated(const QString& reason)
{
    return QStringLiteral("Transport Stream nicht angelegt (%1): nur die passenden Datenströme "
                          "werden aufgenommen")
        .arg(reason);
}

QString noMoreDataOnPid(int pid, const QTime& since)
{
    // Only the time of day is shown, so a silence that began before midnight carries no date.
    return QStringLiteral("Keine Daten mehr auf PID %1 seit %2")
        .arg(pidText(pid), since.toString(QStringLiteral("HH:mm:ss")));
}

QString dataBackOnPid(int pid)
{
    return QStringLiteral("Wieder Daten auf PID %1").arg(pidText(pid));
}

QString connectFailed(const QString& endpoint, const QString& reason, int retryMs)
{
    return QStringLiteral("Verbindung zu %1 fehlgeschlagen: %2. %3")
        .arg(endpoint, reason, retry(retryMs));
}

QString stalled(int stallMs, int retryMs)
{
    // Takes the stall time first, then the delay: 10000 and 5000 give "Keine Daten seit 10 s.
    // Neuer Versuch in 5 s".
    return QStringLiteral("Keine Daten seit %1 s. %2").arg(seconds(stallMs), retry(retryMs));
}

QString connectionLost(const QString& reason, int retryMs)
{
    return QStringLiteral("Verbindung unterbrochen: %1. %2").arg(reason, retry(retryMs));
}

QString unexpectedAnswer(const QString& answer, int retryMs)
{
    // The answer is text from the other side and may hold percent signs, so it shares one arg()
    // call with the retry sentence.
    return QStringLiteral("Unerwartete Antwort des Empfängers: \"%1\". %2")
        .arg(answer, retry(retryMs));
}

QString continuityErrors(const QList<std::pair<int, qint64>>& countsByPid)
{
    // A pair of 101 and 3 becomes "PID 0x0065: 3". An empty list would leave nothing after the
    // colon, so CaptureWorker calls this only when it has entries.
    QStringList items;
    for (const auto& [pid, count] : countsByPid)
        items.append(QStringLiteral("PID %1: %2").arg(pidText(pid)).arg(count));
    return QStringLiteral("Kontinuitätsfehler: %1").arg(items.join(", "));
}

QString garbageSkipped(qint64 bytes)
{
    return QStringLiteral("Datenmüll im Strom: %1 Bytes übersprungen").arg(bytes);
}

QString transportErrors(qint64 packets)
{
    return QStringLiteral("Übertragungsfehler: %1 Pakete verworfen").arg(packets);
}

QString writeFailed(const QString& path, const QString& error)
{
    return QStringLiteral("Schreibfehler in %1: %2. Die Datei bleibt bis hierher gültig und wird "
                          "nicht weiter beschrieben")
        .arg(path, error);
}

QString nextPartTaken(const QString& taken, const QString& current)
{
    return QStringLiteral("Datei %1 existiert bereits: die Aufnahme geht ungeteilt in %2 weiter")
        .arg(taken, current);
}

QString unitRefused(int pid, const QString& reason)
{
    return QStringLiteral("Daten auf PID %1 verworfen: %2").arg(pidText(pid), reason);
}

// Tells three cases apart, and their order matters: EINVAL also lies in the range of system errors
// below, so it has to be caught first to get its own wording. A system error such as -13 is looked
// up as 13.
QString muxerError(int code)
{
    // Invalid data is what the muxer says about timestamps it cannot order.
    if (code == AVERROR(EINVAL))
        return QStringLiteral("ungültige Daten oder Zeitstempel (EINVAL)");
    // FFmpeg returns the system's error numbers negated.
    if (code < 0 && code > -4096)
        return systemErrorText(-code);
    // FFmpeg's own codes are mostly negated four-character tags far below -4096. They have no
    // system text, so the bare number is shown.
    return QStringLiteral("Fehler im Multiplexer (FFmpeg-Fehler %1)").arg(code);
}

QString muxerNotFinished(const QString& path, const QString& reason)
{
    return QStringLiteral("Programmstrom %1 nicht sauber abgeschlossen: %2").arg(path, reason);
}

QString matroskaNotFinished(const QString& path, const QString& reason)
{
    return QStringLiteral("Matroska-Datei %1 nicht sauber abgeschlossen: %2").arg(path, reason);
}

QString noDataReceived(const QString& path)
{
    return QStringLiteral("Keine Daten empfangen: %1 wurde nicht angelegt").arg(path);
}

QString timestampsUnusable(qint64 waitingBytes)
{
    // The size is the amount of data that was waiting, not the size of the file.
    return QStringLiteral(
               "Zeitstempel des Senders unbrauchbar: %1 warteten auf die Verschachtelung "
               "und werden ohne sie geschrieben")
        .arg(megabytes(waitingBytes));
}

QString summary(const CaptureResult& result)
{
    // balance() ends without a full stop, so this part brings its own; with no streams known the
    // summary simply ends after the counts.
    const QString streams = result.streams.isEmpty()
                                ? QString()
                                : QStringLiteral(". Datenströme: ") + result.streams.join("; ");
    return QStringLiteral("Aufnahme beendet: ") + balance(result) + streams;
}

QString balance(const CaptureResult& result)
{
    const int files = result.fileCount();
    QStringList counts;
    for (const FaultCount& fault : faultCounts(result))
        counts.append(fault.text);
    // The first arg() fills %1 and %2 together, and each later call takes the lowest marker left.
    // With 333000000 ticks, 12345678 bytes and one file the text starts "1:01:40, 12.3 MB in 1
    // Datei. ", followed by the fault counts, zeros included.
    return QStringLiteral("%1, %2 in %3 %4. %5")
        .arg(playTime(result.playTicks), megabytes(result.bytesWritten))
        .arg(files)
        .arg(files == 1 ? QStringLiteral("Datei") : QStringLiteral("Dateien"))
        .arg(counts.join(", "));
}

QString faults(const CaptureResult& result)
{
    // The result stays empty when every count is zero, so a caller can test it with isEmpty() to
    // learn whether there is anything to show.
    QStringList counts;
    for (const FaultCount& fault : faultCounts(result)) {
        if (fault.count != 0)
            counts.append(fault.text);
    }
    return counts.join(", ");
}

QString connecting(const QString& endpoint)
{
    return QStringLiteral("Verbinde mit %1").arg(endpoint);
}

QString receiving(double megabitsPerSecond)
{
    // Expects megabits, not bytes; the caller converts. Two decimals are always shown, so 4
    // appears as 4.00 in an English locale.
    return QStringLiteral("Verbunden, %1 Mbit/s")
        .arg(QLocale().toString(megabitsPerSecond, 'f', 2));
}

QString waitingToRetry(int retryMs)
{
    // CaptureWorker sends this on an interruption and again each second while waiting. The same
    // delay gives the same text, which CaptureReports then does not send twice.
    return QStringLiteral("Warte auf neuen Versuch (%1 s)").arg(seconds(retryMs));
}

QString receiveEnded()
{
    // Serves both a receiver that has stopped early and the end of the capture, so the state does
    // not change between the two.
    return QStringLiteral("Beendet");
}

QString waitingForPicture()
{
    return QStringLiteral("Warte auf den Anfang eines Bildes");
}

QString writingPart(int part, qint64 bytes)
{
    // The part number is padded to two digits: part 3 with 12345678 bytes gives "Teil 03: 12.3
    // MB".
    return QStringLiteral("Teil %1: %2").arg(part, 2, 10, QLatin1Char('0')).arg(megabytes(bytes));
}

QString writingFiles(qint64 bytes)
{
    return QStringLiteral("%1 geschrieben").arg(megabytes(bytes));
}

QString writeStopped()
{
    // The closing state after a write error, in place of writeEnded(), which gives the size.
    return QStringLiteral("Angehalten: Schreibfehler");
}

QString writeEnded(qint64 bytes)
{
    return QStringLiteral("Beendet, %1 geschrieben").arg(megabytes(bytes));
}

} // namespace CaptureTexts
