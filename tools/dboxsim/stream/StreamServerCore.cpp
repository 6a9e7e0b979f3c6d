#include "StreamServerCore.h"

#include "StreamConnection.h"

#include <QTcpSocket>

#include <algorithm>

// Connections may finish while a fault or the pacer walks them, so the walks go over copies.

StreamServerCore::StreamServerCore(const StreamServerOptions& options,
                                   std::shared_ptr<const LoopedTransportStream> stream,
                                   std::shared_ptr<StreamServer::Statistics> stats)
    : m_options(options), m_stream(std::move(stream)), m_stats(std::move(stats)), m_server(this),
      m_pacer(this)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StreamServerCore::acceptConnections);
    m_pacer.setTimerType(Qt::PreciseTimer);
    m_pacer.setInterval(10);
    connect(&m_pacer, &QTimer::timeout, this, &StreamServerCore::pump);
}

bool StreamServerCore::listen(QString* error)
{
    if (!m_server.listen(m_options.address, m_options.port)) {
        *error = m_server.errorString();
        return false;
    }
    m_clock.start();
    m_pacer.start();
    return true;
}

std::int64_t StreamServerCore::liveIndex() const
{
    return m_stream->packetsDueBy(m_clock.nsecsElapsed() * 9 / 100000);
}

std::int64_t StreamServerCore::startIndex() const
{
    return m_options.asFastAsPossible ? m_fastCursor : liveIndex();
}

void StreamServerCore::reachedIndex(std::int64_t index)
{
    m_fastCursor = std::max(m_fastCursor, index);
}

bool StreamServerCore::stalled() const
{
    return m_clock.nsecsElapsed() < m_stallEndNs;
}

void StreamServerCore::acceptConnections()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_stats->connections;
        auto* connection = new StreamConnection(socket, *this);
        m_connections.append(connection);
        connect(connection, &StreamConnection::finished, this, [this, connection] {
            ++m_stats->finished;
            m_connections.removeOne(connection);
            connection->deleteLater();
        });
    }
}

void StreamServerCore::pump()
{
    for (StreamConnection* connection : QList(m_connections))
        connection->pump();
}

void StreamServerCore::stall(int msecs)
{
    ++m_stallSerial;
    m_stallEndNs = m_clock.nsecsElapsed() + qint64(msecs) * 1000000;
    pump();
}

void StreamServerCore::reset()
{
    for (StreamConnection* connection : QList(m_connections))
        connection->abortWithReset();
}

void StreamServerCore::injectGarbage(int bytes)
{
    for (StreamConnection* connection : QList(m_connections))
        connection->addGarbage(bytes);
}

void StreamServerCore::silencePid(int pid, int msecs)
{
    m_silentUntilNs[pid & 0x1FFF] = m_clock.nsecsElapsed() + qint64(msecs) * 1000000;
}

void StreamServerCore::dropPackets(int pid, int count)
{
    for (StreamConnection* connection : QList(m_connections))
        connection->dropPackets(pid, count);
}
