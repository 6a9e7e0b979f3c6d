/*
 * Sets up each accepted socket before the HTTP server gets it: counts it against the limit, bounds
 * its read buffer and gives it an idle timer. The timer is the socket's child and is found again
 * by its object name, which links setup and keepOpen.
 */
#include "WebConnections.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

const char* const IdleTimerName = "idleTimer";

} // namespace

WebConnections::WebConnections(QObject* parent) : QTcpServer(parent) {}

void WebConnections::incomingConnection(qintptr handle)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // A socket turned away here was never counted, and its end is not connected to the counter.
    if (m_open >= MostConnections) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_open;
    connect(socket, &QObject::destroyed, this, [this] { --m_open; });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->setReadBufferSize(ReadBufferBytes);
    auto* idle = new QTimer(socket);
    idle->setObjectName(IdleTimerName);
    idle->setSingleShot(true);
    idle->setInterval(IdleMs);
    connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
    connect(socket, &QTcpSocket::readyRead, idle, qOverload<>(&QTimer::start));
    connect(socket, &QTcpSocket::bytesWritten, idle, qOverload<>(&QTimer::start));
    idle->start();
    addPendingConnection(socket);
}

void WebConnections::keepOpen(QTcpSocket* socket)
{
    // Without such a timer the search gives null, and deleting that does nothing.
    delete socket->findChild<QTimer*>(IdleTimerName);
}
