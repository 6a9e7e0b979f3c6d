#include "StreamServerCore.h"

#include "ProgramTables.h"
#include "StreamConnection.h"

#include <QTcpSocket>

#include <algorithm>
#include <cmath>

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
    if (!m_options.tsFile.isEmpty()) {
        m_channelPids.set();
        return;
    }
    for (const int pid :
         {0, m_options.pmtPid, m_options.videoPid, m_options.teletextPid, m_options.subtitlePid})
        m_channelPids.set(pid);
    for (const auto& track : m_options.audioTracks)
        m_channelPids.set(track.pid);
    if (!m_options.addedAudioTrack)
        return;
    m_channelPids.set(m_options.addedAudioTrack->pid);
    m_changedPmt = ProgramTables::pmtPacket(m_options, true);
    if (m_options.pmtChangeSeconds >= 0)
        changePmtFrom(m_stream->packetsDueBy(std::llround(m_options.pmtChangeSeconds * 90000)));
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

void StreamServerCore::applyPmtChange(std::uint8_t* out) const
{
    // The header stays: its continuity counter runs on.
    constexpr int Header = 4;
    if (TsPacket::pid(out) == m_options.pmtPid)
        std::copy(m_changedPmt.begin() + Header, m_changedPmt.end(), out + Header);
}

void StreamServerCore::changePmt()
{
    changePmtFrom(startIndex());
}

void StreamServerCore::changePmtFrom(std::int64_t index)
{
    // With the next PMT, which announces the added audio before its first packet comes.
    const std::int64_t pmt = m_stream->nextPacketOf(m_options.pmtPid, index);
    m_pmtChangeIndex = std::min(m_pmtChangeIndex, pmt < 0 ? index : pmt);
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
