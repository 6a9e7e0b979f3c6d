#pragma once

#include <QByteArray>
#include <QObject>

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>

class LoopedTransportStream;
class QTcpSocket;
class StreamServerCore;
struct ServedChannel;

// One client of the stream server: reads its request, then sends the requested PIDs' packets,
// paced or as fast as it reads, with the faults it was given.
class StreamConnection : public QObject
{
    Q_OBJECT

public:
    StreamConnection(QTcpSocket* socket, StreamServerCore& core);

    void pump();
    void abortWithReset();
    // Closes after what was sent.
    void end();
    void addGarbage(int bytes) { m_garbage += bytes; }
    void dropPackets(int pid, int count);
    // The channel the server's gate let this connection have.
    std::optional<int> gateChannel() const { return m_gateChannel; }

signals:
    void finished();

private:
    struct DropPlan
    {
        int remaining = 0;
        int untilNext = 0;
    };

    void readRequest();
    bool chooseStream(const QByteArray& line);
    const LoopedTransportStream& stream() const;
    bool wanted(std::int64_t index);
    void cutInsidePacket();
    void appendPackets(QByteArray& chunk, std::int64_t until, qsizetype maxBytes);
    void appendGarbage(QByteArray& chunk);
    void send(const QByteArray& chunk);

    QTcpSocket* m_socket;
    StreamServerCore& m_core;
    QByteArray m_request;
    const ServedChannel* m_channel;
    std::optional<int> m_gateChannel;
    bool m_streaming = false;
    std::bitset<8192> m_pids;
    std::int64_t m_next = 0;
    std::int64_t m_end = -1;
    QByteArray m_rest; // the second half of a packet cut by a stall
    int m_cutForStall = 0;
    int m_garbage = 0;
    std::map<int, DropPlan> m_drops;
};
