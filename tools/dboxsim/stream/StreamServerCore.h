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
class StreamGate;

// A channel the server streams: its looped stream and the PIDs a client asking for it gets (the
// programme's with its PAT and PMT, or all of a TS file).
struct ServedChannel
{
    std::shared_ptr<const LoopedTransportStream> stream;
    std::bitset<8192> pids;
};
ServedChannel servedChannel(const StreamServerOptions& options,
                            std::shared_ptr<const LoopedTransportStream> stream);

// The stream server inside its thread: listens, keeps the stream's clock and hands faults to the
// connections.
class StreamServerCore : public QObject
{
    Q_OBJECT

public:
    // The first channel is the programme of the options; with a gate, the gate chooses among
    // all of them.
    StreamServerCore(const StreamServerOptions& options, QList<ServedChannel> channels,
                     std::shared_ptr<StreamServer::Statistics> stats,
                     std::shared_ptr<StreamGate> gate);

    bool listen(QString* error);
    // As the receiver switched off and on: stops listening and cuts every stream, or listens
    // again.
    bool setListening(bool listening, QString* error);

    const StreamServerOptions& options() const { return m_options; }
    const ServedChannel& channel(int index) const { return m_channels.at(index); }
    int channelCount() const { return int(m_channels.size()); }
    StreamGate* gate() const { return m_gate.get(); }

    // Where the paced `stream` is now.
    std::int64_t liveIndex(const LoopedTransportStream& stream) const;
    // Where a new connection to `stream` starts: the live point, or as fast as possible where the
    // last one ended.
    std::int64_t startIndex(const LoopedTransportStream& stream) const;
    void reachedIndex(std::int64_t index);
    void countSent(qint64 bytes) { m_stats->bytesSent += bytes; }

    // Whether packet `index` of the first channel comes after the PMT's change: the PMT is in its
    // later version and the added audio is sent.
    bool pmtChangedAt(std::int64_t index) const { return index >= m_pmtChangeIndex; }
    // Packet `out` (a packet of the stream as it left the loop) as the changed stream sends it.
    void applyPmtChange(std::uint8_t* out) const;
    void changePmt();

    bool stalled() const;
    int stallSerial() const { return m_stallSerial; }

    void stall(int msecs);
    void reset();
    void endChannel(int channel);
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
    QList<ServedChannel> m_channels;
    std::shared_ptr<StreamServer::Statistics> m_stats;
    std::shared_ptr<StreamGate> m_gate;
    QTcpServer m_server;
    QTimer m_pacer;
    QElapsedTimer m_clock;
    QList<StreamConnection*> m_connections;
    QByteArray m_changedPmt;
    std::int64_t m_pmtChangeIndex = INT64_MAX;
    std::int64_t m_fastCursor = 0;
    qint64 m_stallEndNs = 0;
    std::array<qint64, 8192> m_silentUntilNs{};
    int m_stallSerial = 0;
};
