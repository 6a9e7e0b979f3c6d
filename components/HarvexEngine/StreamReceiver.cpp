/*
 * Holds one TCP connection at a time to the request's host, takes off an HTTP header if there is
 * one and hands the stream through the resync buffer to the listener. The phase goes from
 * Connecting to Streaming once the answer is accepted, to Waiting on a failure and back to
 * Connecting when the retry timer fires; stop() ends it. Socket errors, failed reads, a refused
 * answer and the watchdog's timeout meet in giveUp(). Signals and timers drive it, so its thread
 * needs a running event loop.
 */
#include "StreamReceiver.h"

#include <QMetaEnum>
#include <QTcpSocket>

#include <algorithm>

namespace {

constexpr qsizetype MaxHeaderSize = 4096;
// A stall is noticed up to about this many milliseconds after its timeout.
constexpr int WatchInterval = 100;
constexpr qint64 MaxBytesPerEvent = 1024 * 1024;

// Qt's socket texts are English: the reason in German, Qt's name for it in brackets where the
// German text alone is vague.
QString reasonText(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Verbindung abgelehnt");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("Der Empfänger hat die Verbindung beendet");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Empfänger nicht gefunden");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Zeitüberschreitung");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("keine Berechtigung");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("zu wenig Systemressourcen");
    default:
        break;
    }
    const char* name = QMetaEnum::fromType<QAbstractSocket::SocketError>().valueToKey(error);
    return name ? QStringLiteral("Netzwerkfehler (%1)").arg(QString::fromLatin1(name))
                : QStringLiteral("Netzwerkfehler");
}

} // namespace

StreamReceiver::StreamReceiver(const CaptureRequest& request, Listener& listener)
    : m_request(request), m_listener(listener), m_nextDelay(request.timing.firstRetryMs)
{
    m_watchdog.setInterval(WatchInterval);
    connect(&m_watchdog, &QTimer::timeout, this, &StreamReceiver::watch);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &StreamReceiver::connectNow);
}

StreamReceiver::~StreamReceiver()
{
    stop();
}

void StreamReceiver::start()
{
    m_watchdog.start();
    connectNow();
}

void StreamReceiver::stop()
{
    // Should the listener call this from within commit(), the phase and the missing socket end the
    // loop in readAvailable().
    m_phase = Phase::Stopped;
    m_watchdog.stop();
    m_retry.stop();
    dropSocket();
}

void StreamReceiver::connectNow()
{
    dropSocket();
    m_phase = Phase::Connecting;
    m_headerDone = false;
    m_header.clear();
    m_resync.restart();
    // Counts from here, so the stall timeout covers connecting and the wait for the answer too.
    m_sinceData.start();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &StreamReceiver::sendRequest);
    connect(m_socket, &QTcpSocket::readyRead, this, &StreamReceiver::readAvailable);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &StreamReceiver::socketFailed);
    // Unbuffered: reads go from the system straight into the resync buffer, and what is not read
    // yet stays with TCP, which holds the receiver back.
    m_socket->connectToHost(m_request.host, CaptureRequest::StreamPort,
                            QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void StreamReceiver::sendRequest()
{
    m_socket->write(m_request.httpRequest());
}

void StreamReceiver::readAvailable()
{
    if (!m_headerDone && !readHeader())
        return;
    // A bounded share per event: a sender faster than the capture must not keep a stop waiting.
    for (qint64 taken = 0; m_socket && m_phase == Phase::Streaming && taken < MaxBytesPerEvent;) {
        const std::span<std::uint8_t> space = m_resync.space();
        const qint64 got = m_socket->read(reinterpret_cast<char*>(space.data()),
                                          static_cast<qint64>(space.size()));
        // This drops the socket, so the loop must be left before another read.
        if (got < 0)
            readFailed();
        if (got <= 0)
            break;
        m_sinceData.start();
        m_bytes += got;
        taken += got;
        // Stream bytes read here put the delay back to its first value; a refused answer does not
        // get this far, so its retries keep slowing down.
        m_nextDelay = m_request.timing.firstRetryMs;
        m_resync.commit(static_cast<std::size_t>(got), m_listener);
    }
}

bool StreamReceiver::readHeader()
{
    // Takes no more than 4096 bytes in all; a header without an end is given up at that size.
    m_header += m_socket->read(MaxHeaderSize - m_header.size());
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        readFailed();
        return false;
    }
    // Too short to tell "HTTP/" from stream bytes: waits for the next readyRead.
    if (m_header.size() < 5)
        return false;
    qsizetype streamStart = 0; // a server without a header sends the stream at once
    if (m_header.startsWith("HTTP/")) {
        qsizetype end = m_header.indexOf("\r\n\r\n");
        streamStart = end + 4;
        if (end < 0) {
            end = m_header.indexOf("\n\n");
            streamStart = end + 2;
        }
        if (end < 0) {
            if (m_header.size() >= MaxHeaderSize)
                giveUp(Interruption::UnexpectedAnswer, QString::fromLatin1(m_header.left(80)));
            return false;
        }
        const QByteArray statusLine = m_header.left(m_header.indexOf('\n')).trimmed();
        // "HTTP/1.1 200 OK" gives "200"; value() yields an empty array when there is no second
        // word, so such a line is refused.
        if (statusLine.split(' ').value(1) != "200") {
            giveUp(Interruption::UnexpectedAnswer, QString::fromLatin1(statusLine.left(80)));
            return false;
        }
    }
    m_headerDone = true;
    m_phase = Phase::Streaming;
    m_listener.streamStarted();
    // Bytes behind the header already belong to the stream and would be lost when the header is
    // cleared.
    const QByteArray stream = m_header.mid(streamStart);
    m_header.clear();
    std::copy(stream.cbegin(), stream.cend(), m_resync.space().begin());
    m_bytes += stream.size();
    m_resync.commit(static_cast<std::size_t>(stream.size()), m_listener);
    return true;
}

void StreamReceiver::watch()
{
    if (m_phase != Phase::Connecting && m_phase != Phase::Streaming)
        return;
    if (m_sinceData.elapsed() < m_request.timing.stallTimeoutMs)
        return;
    // Connecting lasts until the header is read whole, so a server that accepts but stays silent
    // counts as ConnectFailed.
    if (m_phase == Phase::Connecting)
        giveUp(Interruption::ConnectFailed, reasonText(QAbstractSocket::SocketTimeoutError));
    else
        giveUp(Interruption::Stalled, {});
}

void StreamReceiver::readFailed()
{
    // An unbuffered socket reports a failed read (a reset, the end of the stream) only there.
    socketFailed(m_socket->error());
}

void StreamReceiver::socketFailed(QAbstractSocket::SocketError error)
{
    giveUp(m_phase == Phase::Streaming ? Interruption::Lost : Interruption::ConnectFailed,
           reasonText(error));
}

void StreamReceiver::giveUp(Interruption why, const QString& detail)
{
    dropSocket();
    m_phase = Phase::Waiting;
    m_retryMs = m_nextDelay;
    // With 500 first and 5000 as the maximum, the waits are 500, 1000, 2000, 4000, 5000 and then
    // 5000 again.
    m_nextDelay = std::min(m_nextDelay * 2, m_request.timing.maxRetryMs);
    m_retry.start(m_retryMs);
    // Comes last: the retry is already set, so a listener that calls stop() here cancels it.
    m_listener.interrupted(why, detail, m_retryMs);
}

void StreamReceiver::dropSocket()
{
    if (!m_socket)
        return;
    // Disconnected first, so abort() cannot signal back into this object; deleteLater() because a
    // signal of this very socket may have led here.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}
