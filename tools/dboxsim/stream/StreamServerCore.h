#pragma once

#include "LoopedTransportStream.h"
#include "StreamServer.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <array>
#include <bitset>
#include <memory>

class StreamConnection;

// The stream server inside its thread: listens, keeps the stream's clock and hands faults to the
// connections.
class StreamServerCore : public QObject
{
    Q_OBJECT

public:
    StreamServerCore(const StreamServerOptions& options,
                     std::shared_ptr<const LoopedTransportStream> stream,
                     std::shared_ptr<StreamServer::Statistics> stats);

    bool listen(QString* error);

    const StreamServerOptions& options() const { return m_options; }
    const LoopedTransportStream& stream() const { return *m_stream; }

    // Where the paced stream is now.
    std::int64_t liveIndex() const;
    // Where a new connection starts: the live point, or as fast as possible where the last one
    // ended.
    std::int64_t startIndex() const;
    void reachedIndex(std::int64_t index);
    void countSent(qint64 bytes) { m_stats->bytesSent += bytes; }

    // The PIDs a client asking for the channel ("GET /id=") gets: the programme's with its PAT
    // and PMT, or all of a TS file.
    const std::bitset<8192>& channelPids() const { return m_channelPids; }
    // Whether packet `index` comes after the PMT's change: the PMT is in its later version and
    // the added audio is sent.
    bool pmtChangedAt(std::int64_t index) const { return index >= m_pmtChangeIndex; }
    // Packet `out` (a packet of the stream as it left the loop) as the changed stream sends it.
    void applyPmtChange(std::uint8_t* out) const;
    void changePmt();

    bool stalled() const;
    int stallSerial() const { return m_stallSerial; }

    void stall(int msecs);
    void reset();
    void injectGarbage(int bytes);
    void dropPackets(int pid, int count);
    void silencePid(int pid, int msecs);
    bool silenced(int pid) const
    {
        // The clock is read only for a PID that was ever silenced: this runs for every packet.
        return m_silentUntilNs[pid] > 0 && m_clock.nsecsElapsed() < m_silentUntilNs[pid];
    }

private:
    void acceptConnections();
    void changePmtFrom(std::int64_t index);
    void pump();

    StreamServerOptions m_options;
    std::shared_ptr<const LoopedTransportStream> m_stream;
    std::shared_ptr<StreamServer::Statistics> m_stats;
    QTcpServer m_server;
    QTimer m_pacer;
    QElapsedTimer m_clock;
    QList<StreamConnection*> m_connections;
    std::bitset<8192> m_channelPids;
    QByteArray m_changedPmt;
    std::int64_t m_pmtChangeIndex = INT64_MAX;
    std::int64_t m_fastCursor = 0;
    qint64 m_stallEndNs = 0;
    std::array<qint64, 8192> m_silentUntilNs{};
    int m_stallSerial = 0;
};
