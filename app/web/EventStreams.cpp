/*
 * Keeps the sockets of open event streams, each with the session it belongs to, and writes every
 * event to them. The sockets are not owned here: entries whose socket was deleted or is no longer
 * connected are swept out before counting, before sending and after a session is closed.
 */
#include "EventStreams.h"

#include <QJsonDocument>
#include <QTcpSocket>

namespace {

// A client that reads nothing would make the server hold what it cannot send: beyond this it
// is dropped.
constexpr qint64 MostUnsentBytes = 256 * 1024;

} // namespace

bool EventStreams::isFull()
{
    dropClosed();
    return m_streams.size() >= MostStreams;
}

// The limit is not checked here, so the caller asks isFull() first.
void EventStreams::add(QTcpSocket* socket, const QByteArray& sessionId)
{
    m_streams.append({socket, sessionId});
}

void EventStreams::send(const QByteArray& event, const QJsonObject& data)
{
    // After this sweep the loop below meets no null socket.
    dropClosed();
    const QByteArray text = "event: " + event +
                            "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) +
                            "\n\n";
    for (const Stream& stream : m_streams) {
        if (stream.socket->bytesToWrite() > MostUnsentBytes)
            stream.socket->abort();
        else
            stream.socket->write(text);
    }
}

void EventStreams::closeSession(const QByteArray& sessionId)
{
    for (const Stream& stream : m_streams)
        if (stream.socket && stream.sessionId == sessionId)
            stream.socket->abort();
    dropClosed();
}

void EventStreams::dropClosed()
{
    m_streams.removeIf([](const Stream& stream) {
        return !stream.socket || stream.socket->state() != QAbstractSocket::ConnectedState;
    });
}
