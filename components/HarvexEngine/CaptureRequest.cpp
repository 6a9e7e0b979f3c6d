/*
 * Turns the address and PIDs of a capture into a checked request and writes them out for the
 * stream server. parse() splits the audio text into numbers and hands them to make(), which does
 * the range checks for both ways in. Bad input throws a ComError, so a caller gets either a
 * complete request or none. The PID order of pids(), video before audio, is also the order in the
 * HTTP request.
 */
#include "CaptureRequest.h"

#include "ZedBasicObjects/ComError.h"

namespace {

constexpr int MaxPid = 0x1FFE; // 0x1FFF is the null packet

ComError invalid(const QString& what)
{
    return ComError(
        InvalidArgument,
        QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument: %1").arg(what));
}

// The receiver's address as the settings hold it: "host", or "host:port" with the port of its web
// interface. The stream server always listens on StreamPort of that host.
QString hostOf(const QString& address)
{
    const QString trimmed = address.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(':');
    // A bare IPv6 address has colons too; only "host:port" with a one-colon host has a port.
    QString host = trimmed;
    if (colon > 0 && trimmed.count(':') == 1) {
        bool ok = false;
        // The port is checked but then dropped: "box:80" gives "box", while "box:0" and
        // "box:70000" throw.
        const uint value = trimmed.mid(colon + 1).toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            throw invalid(QStringLiteral("Empfängeradresse \"%1\"").arg(address));
        host = trimmed.left(colon);
    }
    if (host.isEmpty())
        throw invalid(QStringLiteral("Empfängeradresse \"%1\"").arg(address));
    return host;
}

} // namespace

CaptureRequest CaptureRequest::make(const QString& address, int videoPid,
                                    const QList<int>& audioPids,
                                    const HarvexCapture::Timing& timing)
{
    CaptureRequest request;
    request.timing = timing;
    request.host = hostOf(address);
    // Zero passes here because it means no video; an audio PID of zero is refused below.
    if (videoPid < 0 || videoPid > MaxPid)
        throw invalid(QStringLiteral("Video-PID %1").arg(videoPid));
    request.videoPid = videoPid;
    for (const int pid : audioPids) {
        if (pid <= 0 || pid > MaxPid)
            throw invalid(QStringLiteral("Audio-PID \"%1\"").arg(pid));
        // Repeated PIDs and the video PID are dropped silently: video 101 with audio 102, 102, 101
        // keeps only 102.
        if (pid != request.videoPid && !request.audioPids.contains(pid))
            request.audioPids.append(pid);
    }
    if (request.videoPid == 0 && request.audioPids.isEmpty())
        throw invalid(QStringLiteral("weder Video- noch Audio-PID"));
    return request;
}

CaptureRequest CaptureRequest::parse(const QString& address, std::int32_t videoPid,
                                     const Variant& audioPids, const HarvexCapture::Timing& timing)
{
    // An empty variant means no audio and ends up as an empty list; only a value without a text
    // form is a type mismatch.
    const std::optional<QString> text = audioPids.isEmpty() ? QString() : audioPids.toText();
    if (!text)
        throw ComError(TypeMismatch, QStringLiteral("Typen unverträglich: Audio-PID"));
    QList<int> pids;
    for (const QString& item : text->split(' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        // Base 10 is fixed, so "010" is 10 and "0x66" is refused.
        pids.append(item.toInt(&ok, 10));
        if (!ok)
            throw invalid(QStringLiteral("Audio-PID \"%1\"").arg(item));
    }
    return make(address, videoPid, pids, timing);
}

QList<int> CaptureRequest::pids() const
{
    QList<int> all;
    if (videoPid != 0)
        all.append(videoPid);
    all.append(audioPids);
    return all;
}

QByteArray CaptureRequest::httpRequest() const
{
    // Video 101 with audio 102 gives "GET /0065,0066 HTTP/1.0" and the blank line that ends the
    // request.
    QStringList items;
    for (int pid : pids())
        items.append(QStringLiteral("%1").arg(pid, 4, 16, QLatin1Char('0')));
    return "GET /" + items.join(',').toLatin1() + " HTTP/1.0\r\n\r\n";
}

QString CaptureRequest::endpoint() const
{
    return QStringLiteral("%1:%2").arg(host).arg(StreamPort);
}

QString pidText(int pid)
{
    // toUpper() also changes the prefix, so "0x00ab" becomes "0X00AB" and the replacement restores
    // the small x: "0x00AB".
    return QStringLiteral("0x%1").arg(pid, 4, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
}
