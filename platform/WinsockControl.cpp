#include "WinsockControl.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Beyond this many, further connections wait in the system's backlog.
constexpr qsizetype MaxWaiting = 64;
// What a waiting connection may bring before it is read; a command is far smaller.
constexpr qint64 WaitingBufferBytes = 64 * 1024;

QHostAddress plainAddress(const QHostAddress& peer)
{
    // A dual-stack listener sees IPv4 peers as ::ffff:a.b.c.d; report them as plain IPv4.
    bool isIPv4 = false;
    const quint32 v4 = peer.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(v4) : peer;
}

} // namespace

WinsockControl::WinsockControl(QObject* parent) : QObject(parent) {}

WinsockControl::~WinsockControl()
{
    close();
}

WinsockControl::State WinsockControl::state() const
{
    if (m_connection)
        return Connected;
    return m_server ? Listening : Closed;
}

bool WinsockControl::listen()
{
    if (m_server && m_server->serverPort() == m_localPort &&
        m_server->serverAddress() == m_localAddress)
        return true;
    if (m_server) {
        delete m_server;
        m_server = nullptr;
    }
    if (m_localPort < 1 || m_localPort > 65535) {
        m_listenError = QAbstractSocket::UnsupportedSocketOperationError;
        return false;
    }
    auto* server = new QTcpServer(this);
    if (!server->listen(m_localAddress, static_cast<quint16>(m_localPort))) {
        m_listenError = server->serverError();
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QTcpServer::newConnection, this, &WinsockControl::takeArrivals);
    return true;
}

void WinsockControl::takeArrivals()
{
    while (m_server && m_waiting.size() < MaxWaiting && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        socket->setParent(this);
        socket->setReadBufferSize(WaitingBufferBytes);
        m_waiting.enqueue({socket, plainAddress(socket->peerAddress())});
    }
    announceWaitingLater();
}

// Announced from the event loop, never from inside a caller's handler, so that handling one
// connection never starts handling the next.
void WinsockControl::announceWaitingLater()
{
    if (m_announcePending)
        return;
    m_announcePending = true;
    QMetaObject::invokeMethod(this, &WinsockControl::announceWaiting, Qt::QueuedConnection);
}

void WinsockControl::announceWaiting()
{
    m_announcePending = false;
    if (!m_connection && !m_waiting.isEmpty())
        emit ConnectionRequest(m_nextRequestId++);
}

void WinsockControl::accept(long)
{
    if (m_connection)
        return;
    if (m_waiting.isEmpty()) {
        emit Error(QStringLiteral("Keine Verbindung zum Annehmen."));
        return;
    }
    const Waiting next = m_waiting.dequeue();
    m_connection = next.socket;
    m_peer = next.peer;
    watchConnection();
    takeArrivals();
}

void WinsockControl::watchConnection()
{
    QTcpSocket* socket = m_connection;
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket] { emit DataArrival(static_cast<long>(socket->bytesAvailable())); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { emit PeerClosed(); });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError e) {
                if (e != QAbstractSocket::RemoteHostClosedError)
                    emit Error(socket->errorString());
            });
    // What arrived, or a close that happened, while the connection waited would otherwise go
    // unnoticed.
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            if (m_connection != socket)
                return;
            if (socket->bytesAvailable() > 0)
                emit DataArrival(static_cast<long>(socket->bytesAvailable()));
            if (m_connection == socket && socket->state() != QAbstractSocket::ConnectedState)
                emit PeerClosed();
        },
        Qt::QueuedConnection);
}

QByteArray WinsockControl::getData(qint64 maxLength)
{
    return m_connection ? m_connection->read(maxLength) : QByteArray();
}

QHostAddress WinsockControl::remoteHostAddress() const
{
    return m_connection ? m_peer : QHostAddress();
}

void WinsockControl::closeConnection()
{
    if (!m_connection)
        return;
    m_connection->disconnect(this);
    m_connection->abort();
    // Deleted once control is back in the event loop: a caller up the stack may still use it.
    m_connection->deleteLater();
    m_connection = nullptr;
    announceWaitingLater();
}

void WinsockControl::close()
{
    closeConnection();
    for (const Waiting& waiting : std::as_const(m_waiting)) {
        waiting.socket->abort();
        waiting.socket->deleteLater();
    }
    m_waiting.clear();
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}
