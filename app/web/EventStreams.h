#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class QTcpSocket;

// The open live-update streams (Server-Sent Events): each event goes to every stream as
// "event: <name>" and one line of JSON. Bounded; a session's streams end with it.
class EventStreams
{
public:
    static constexpr int MostStreams = 8;

    bool isFull();
    void add(QTcpSocket* socket, const QByteArray& sessionId);
    void send(const QByteArray& event, const QJsonObject& data);
    void closeSession(const QByteArray& sessionId);

private:
    struct Stream
    {
        QPointer<QTcpSocket> socket;
        QByteArray sessionId;
    };
    void dropClosed();

    QList<Stream> m_streams;
};
