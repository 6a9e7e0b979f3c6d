#include "WinsockControl.h"

#include <QTcpServer>
#include <QTcpSocket>

WinsockControl::WinsockControl(QObject* parent) : QObject(parent) {}

WinsockControl::~WinsockControl()
{
    close();
}

bool WinsockControl::listen()
{
    close();
    if (m_localPort < 1 || m_localPort > 65535)
        return false;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &WinsockControl::onNewConnection);
    if (!m_server->listen(QHostAddress::Any, static_cast<quint16>(m_localPort))) {
        close();
        return false;
    }
    m_state = Listening;
    return true;
}

void WinsockControl::onNewConnection()
{
    emit ConnectionRequest(m_nextRequestId++);
}

void WinsockControl::accept(long)
{
    QTcpSocket* pending = m_server ? m_server->nextPendingConnection() : nullptr;
    if (!pending) {
        emit Error(QStringLiteral("Keine Verbindung zum Annehmen."));
        return;
    }
    pending->setParent(this);
    // One connection at a time: nothing listens while it is held.
    delete m_server;
    m_server = nullptr;
    m_connection = pending;
    m_state = Connected;
    connect(m_connection, &QTcpSocket::readyRead, this,
            [this] { emit DataArrival(static_cast<long>(m_connection->bytesAvailable())); });
    connect(m_connection, &QTcpSocket::disconnected, this, [this] { emit PeerClosed(); });
    connect(m_connection, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            emit Error(m_connection->errorString());
    });
    // What arrived, or a close that happened, before the accept would otherwise go unnoticed.
    QMetaObject::invokeMethod(
        this,
        [this, socket = m_connection] {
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
    if (!m_connection)
        return {};
    // A dual-stack listener sees IPv4 peers as ::ffff:a.b.c.d; report them as plain IPv4.
    const QHostAddress peer = m_connection->peerAddress();
    bool isIPv4 = false;
    const quint32 v4 = peer.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(v4) : peer;
}

void WinsockControl::close()
{
    if (m_connection) {
        m_connection->disconnect(this);
        m_connection->abort();
        m_connection->deleteLater();
        m_connection = nullptr;
    }
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    m_state = Closed;
}
