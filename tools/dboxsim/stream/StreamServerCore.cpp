/*
 * Accepts clients and drives their connections from a 10 ms timer, all on the server's thread, so
 * the state here needs no lock. Every position is a packet index derived from one clock, or from a
 * shared cursor when sending as fast as possible; stalls and silences are end times on that same
 * clock, which the connections compare against as they send. The clock starts with listen() and
 * runs on while the receiver is switched off.
 */
#include "StreamServerCore.h"

#include "ProgramTables.h"
#include "StreamConnection.h"
#include "StreamGate.h"

#include <QTcpSocket>

#include <algorithm>
#include <cmath>

// Connections may finish while a fault or the pacer walks them, so the walks go over copies.

ServedChannel servedChannel(const StreamServerOptions& options,
                            std::shared_ptr<const LoopedTransportStream> stream)
{
    ServedChannel channel{std::move(stream), {}};
    if (!options.tsFile.isEmpty()) {
        channel.pids.set();
        return channel;
    }
    // A teletext or subtitle PID of 0 means none; it only sets the PAT's bit once more.
    for (const int pid : {0, options.pmtPid, options.teletextPid, options.subtitlePid})
        channel.pids.set(pid);
    if (!options.radio)
        channel.pids.set(options.videoPid);
    for (const auto& track : options.audioTracks)
        channel.pids.set(track.pid);
    if (options.addedAudioTrack)
        channel.pids.set(options.addedAudioTrack->pid);
    return channel;
}

// Runs on the creating thread. The server and the timer are children of this object, so
// moveToThread() takes them along; the timer is started later, in listen(), on the new thread.
StreamServerCore::StreamServerCore(const StreamServerOptions& options,
                                   QList<ServedChannel> channels,
                                   std::shared_ptr<StreamServer::Statistics> stats,
                                   std::shared_ptr<StreamGate> gate)
    : m_options(options), m_channels(std::move(channels)), m_stats(std::move(stats)),
      m_gate(std::move(gate)), m_server(this), m_pacer(this)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StreamServerCore::acceptConnections);
    m_pacer.setTimerType(Qt::PreciseTimer);
    m_pacer.setInterval(10);
    connect(&m_pacer, &QTimer::timeout, this, &StreamServerCore::pump);
    if (!m_options.tsFile.isEmpty() || !m_options.addedAudioTrack)
        return;
    m_changedPmt = ProgramTables::pmtPacket(m_options, true);
    if (m_options.pmtChangeSeconds >= 0)
        changePmtFrom(m_channels.first().stream->packetsDueBy(
            std::llround(m_options.pmtChangeSeconds * 90000)));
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

bool StreamServerCore::setListening(bool listening, QString* error)
{
    if (!listening) {
        m_server.close();
        reset();
        return true;
    }
    // listen() on a server that already listens would fail, so that case counts as done.
    if (m_server.isListening() || m_server.listen(m_options.address, m_options.port))
        return true;
    *error = m_server.errorString();
    return false;
}

std::int64_t StreamServerCore::liveIndex(const LoopedTransportStream& stream) const
{
    // Nanoseconds to 90 kHz ticks: 1 s is 1000000000 * 9 / 100000 = 90000. Multiplying first keeps
    // the fraction, and 64 bits hold the product for some 32 years.
    return stream.packetsDueBy(m_clock.nsecsElapsed() * 9 / 100000);
}

std::int64_t StreamServerCore::startIndex(const LoopedTransportStream& stream) const
{
    return m_options.asFastAsPossible ? m_fastCursor : liveIndex(stream);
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
    changePmtFrom(startIndex(*m_channels.first().stream));
}

void StreamServerCore::changePmtFrom(std::int64_t index)
{
    // With the next PMT, which announces the added audio before its first packet comes.
    const std::int64_t pmt = m_channels.first().stream->nextPacketOf(m_options.pmtPid, index);
    // The change can only move earlier: once it has happened, another call has no effect. With no
    // PMT found (negative), it takes place at `index` itself.
    m_pmtChangeIndex = std::min(m_pmtChangeIndex, pmt < 0 ? index : pmt);
}

bool StreamServerCore::stalled() const
{
    return m_clock.nsecsElapsed() < m_stallEndNs;
}

void StreamServerCore::acceptConnections()
{
    // One signal can stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_stats->connections;
        auto* connection = new StreamConnection(socket, *this);
        m_connections.append(connection);
        connect(connection, &StreamConnection::finished, this, [this, connection] {
            ++m_stats->finished;
            if (const std::optional<int> channel = connection->gateChannel())
                m_gate->close(*channel);
            m_connections.removeOne(connection);
            // Deleted later because the connection is still inside its own signal here; it is off
            // the list already, so no walk started afterwards meets it.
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
    // A new stall replaces the end of a running one, even with an earlier time. The cast comes
    // first because 3000 ms are 3000000000 ns, more than an int holds.
    m_stallEndNs = m_clock.nsecsElapsed() + qint64(msecs) * 1000000;
    pump();
}

void StreamServerCore::reset()
{
    for (StreamConnection* connection : QList(m_connections))
        connection->abortWithReset();
}

void StreamServerCore::endChannel(int channel)
{
    for (StreamConnection* connection : QList(m_connections)) {
        // A connection without a gate channel compares unequal to every number and goes on.
        if (connection->gateChannel() == channel)
            connection->end();
    }
}

void StreamServerCore::injectGarbage(int bytes)
{
    for (StreamConnection* connection : QList(m_connections))
        connection->addGarbage(bytes);
}

void StreamServerCore::silencePid(int pid, int msecs)
{
    // The mask keeps the index inside the array's 8192 entries. The silence belongs to the PID, so
    // connections opened meanwhile find it too.
    m_silentUntilNs[pid & 0x1FFF] = m_clock.nsecsElapsed() + qint64(msecs) * 1000000;
}

void StreamServerCore::dropPackets(int pid, int count)
{
    for (StreamConnection* connection : QList(m_connections))
        connection->dropPackets(pid, count);
}
