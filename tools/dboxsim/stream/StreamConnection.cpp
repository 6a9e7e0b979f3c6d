/*
 * Serves one client: reads the request line, picks a channel or a set of PIDs, then sends packets
 * until the end index or until either side closes. pump() is the centre; it runs after the request
 * and whenever the socket has written bytes, and does nothing while the request is open. m_next is
 * the position in the endless stream and moves past packets that are filtered out too. The core
 * shared by the connections supplies the live position, stalls, silenced PIDs and the PMT change,
 * while dropped packets and garbage belong to this connection alone.
 */
#include "StreamConnection.h"

#include "StreamGate.h"
#include "StreamServerCore.h"

#include <QRandomGenerator>
#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype MaxRequestLine = 2048;
constexpr int MaxPids = 64; // as the receiver's streamts
constexpr qsizetype PacedBacklog = 4 * 1024 * 1024;
constexpr qsizetype FastChunk = 256 * 1024;
constexpr qsizetype FastBacklog = 1024 * 1024;
constexpr int DropSpacing = 25;
constexpr std::int64_t MaxPacedLag = 18000; // 0.2 s

} // namespace

StreamConnection::StreamConnection(QTcpSocket* socket, StreamServerCore& core)
    : QObject(&core), m_socket(socket), m_core(core), m_channel(&core.channel(0))
{
    // The connection owns the socket and is itself a child of the core, so deleting the core ends
    // both.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &StreamConnection::readRequest);
    connect(socket, &QTcpSocket::bytesWritten, this, &StreamConnection::pump);
    connect(socket, &QTcpSocket::disconnected, this, &StreamConnection::finished);
}

void StreamConnection::readRequest()
{
    if (m_streaming) {
        m_socket->readAll(); // further header lines mean nothing
        return;
    }
    // A request may arrive in pieces, so they are gathered here, but never beyond the limit in
    // total.
    m_request += m_socket->read(MaxRequestLine - m_request.size());
    const qsizetype end = m_request.indexOf('\n');
    if (end < 0) {
        if (m_request.size() >= MaxRequestLine)
            m_socket->abort();
        return;
    }
    const QByteArray line = m_request.left(end);
    if (!line.startsWith("GET /")) {
        m_socket->disconnectFromHost();
        return;
    }
    // From here on readRequest() discards input and pump() may send.
    m_streaming = true;
    m_socket->readAll();
    // The receiver answers before it looks at the channel: a refusal is this header, then the end.
    send("HTTP/1.1 200 OK\r\nServer: streamts (ts)\r\n\r\n");
    if (!chooseStream(line)) {
        // The socket leaves the connected state here, so a later bytesWritten signal finds pump()
        // returning at once.
        m_socket->disconnectFromHost();
        return;
    }
    m_next = m_core.startIndex(stream());
    // Counted from the due time of the first packet sent: 2 seconds end at the packets due 180000
    // ticks later. Without a limit m_end keeps its negative value.
    if (m_core.options().streamSeconds > 0)
        m_end = stream().packetsDueBy(stream().dueTicks(m_next) +
                                      std::llround(m_core.options().streamSeconds * 90000));
    pump();
}

const LoopedTransportStream& StreamConnection::stream() const
{
    return *m_channel->stream;
}

bool StreamConnection::chooseStream(const QByteArray& line)
{
    if (StreamGate* gate = m_core.gate()) {
        // Trimming removes the carriage return before the line feed. The index is kept, as it
        // names the channel that was opened at the gate.
        m_gateChannel = gate->open(line.trimmed());
        if (!m_gateChannel)
            return false;
        m_channel = &m_core.channel(*m_gateChannel);
        m_pids = m_channel->pids;
        return true;
    }
    // Skips "GET /" and cuts at the blank before the HTTP version; trimming matters for a request
    // without one.
    const QByteArray path = line.mid(5).split(' ').value(0).trimmed();
    // Today's receivers: the channel whatever its id, as the box streams its current channel for
    // an id it does not know.
    if (path.startsWith("id=")) {
        m_pids = m_channel->pids;
        return true;
    }
    // The dBox2: exactly the PIDs asked for.
    const QList<QByteArray> items = path.split(',');
    // Items are hexadecimal with or without 0x: "0x1FF,200" asks for PIDs 511 and 512. Unreadable
    // or too large ones are skipped, and if none is left, no packet passes wanted().
    for (const QByteArray& item : items.mid(0, MaxPids)) {
        bool ok = false;
        const int pid = QByteArray(item).replace("0x", "").toInt(&ok, 16);
        if (ok && pid >= 0 && pid < 8192)
            m_pids.set(pid);
    }
    return true;
}

void StreamConnection::pump()
{
    if (!m_streaming || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Each stall has a serial number, so the packet is cut once per stall, however often pump() is
    // called meanwhile.
    if (m_core.stalled()) {
        if (m_cutForStall != m_core.stallSerial())
            cutInsidePacket();
        return;
    }
    // The second half of a packet cut by a stall goes first, before garbage and new packets, so
    // that the client gets it whole after all.
    QByteArray chunk = std::exchange(m_rest, QByteArray());
    appendGarbage(chunk);
    if (m_core.options().asFastAsPossible) {
        // Waits until the socket has drained below the limit; its bytesWritten signal brings
        // pump() back, so memory use stays bounded.
        if (m_socket->bytesToWrite() < FastBacklog)
            appendPackets(chunk, m_end >= 0 ? m_end : INT64_MAX, FastChunk);
    } else {
        // If the next packet was due at tick 90000 and the live one at 117000, the lag of 27000
        // exceeds 18000 and the stream jumps to the live one.
        const std::int64_t live = m_core.liveIndex(stream());
        // Live: what a slow or stalled client missed is gone.
        if (stream().dueTicks(live) - stream().dueTicks(m_next) > MaxPacedLag)
            m_next = live;
        if (m_socket->bytesToWrite() < PacedBacklog)
            appendPackets(chunk, m_end >= 0 ? std::min(live, m_end) : live, PacedBacklog);
    }
    send(chunk);
    m_core.reachedIndex(m_next);
    // The jump to the live index may overshoot the end, hence the comparison is not for equality.
    if (m_end >= 0 && m_next >= m_end)
        m_socket->disconnectFromHost();
}

// Counts down the drop plan as it answers, so it may be asked only once per packet.
bool StreamConnection::wanted(std::int64_t index)
{
    const int pid = stream().pid(index);
    if (!m_pids.test(pid) || m_core.silenced(pid))
        return false;
    const auto& added = m_core.options().addedAudioTrack;
    // The added track stays hidden until the PMT that lists it is in force.
    if (added && pid == added->pid && !m_core.pmtChangedAt(index))
        return false;
    const auto drop = m_drops.find(pid);
    // Only packets with payload count, because losing one without would leave no gap in the
    // continuity counter.
    if (drop == m_drops.end() || drop->second.remaining == 0 || !stream().hasPayload(index))
        return true;
    // With a count of 2 and a spacing of 25, 25 payload packets pass, the 26th is lost, 25 more
    // pass and the 52nd is lost.
    if (drop->second.untilNext-- > 0)
        return true;
    drop->second.untilNext = DropSpacing;
    --drop->second.remaining;
    return false;
}

void StreamConnection::appendPackets(QByteArray& chunk, std::int64_t until, qsizetype maxBytes)
{
    const qsizetype start = chunk.size();
    // Bounded before multiplying: a stream without end asks for packets up to INT64_MAX.
    const std::int64_t packets =
        std::clamp<std::int64_t>(until - m_next, 0, maxBytes / TsPacket::Size + 1);
    // Makes room for the most the loop can write and shrinks it afterwards. The loop runs while
    // below maxBytes, so its last packet may reach over: 262144 bytes give 1394 + 1 packets.
    chunk.resize(start + packets * TsPacket::Size);
    auto* out = reinterpret_cast<std::uint8_t*>(chunk.data()) + start;
    qsizetype used = 0;
    // Also passes over unwanted packets, so a later call never looks at them again.
    for (; m_next < until && used < maxBytes; ++m_next) {
        if (!wanted(m_next))
            continue;
        stream().copyPacket(m_next, out + used);
        if (m_core.pmtChangedAt(m_next))
            m_core.applyPmtChange(out + used);
        used += TsPacket::Size;
    }
    chunk.resize(start + used);
}

void StreamConnection::appendGarbage(QByteArray& chunk)
{
    for (; m_garbage > 0; --m_garbage) {
        const auto byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        // A sync byte turns into 0, so a client cannot take garbage for the start of a packet.
        chunk.append(byte == char(TsPacket::SyncByte) ? char(0) : byte);
    }
}

void StreamConnection::cutInsidePacket()
{
    m_cutForStall = m_core.stallSerial();
    QByteArray packet;
    // One packet's worth of bytes stops the search at the first wanted packet, within one loop at
    // most. If there is none, both halves are empty.
    appendPackets(packet, m_next + stream().packetsPerLoop(), TsPacket::Size);
    const qsizetype half = packet.size() / 2;
    send(packet.left(half));
    // m_next is already past this packet, so its other 94 bytes exist only here until pump() sends
    // them.
    m_rest = packet.mid(half);
}

void StreamConnection::send(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    m_socket->write(chunk);
    // Counts bytes handed to the socket, which may still be waiting there.
    m_core.countSent(chunk.size());
}

void StreamConnection::dropPackets(int pid, int count)
{
    // Replaces a plan still running for this PID; the first loss comes only after a full spacing.
    m_drops[pid] = DropPlan{count, DropSpacing};
}

void StreamConnection::end()
{
    // Closes only after the bytes already written have gone out, unlike abortWithReset().
    m_socket->disconnectFromHost();
}

void StreamConnection::abortWithReset()
{
    // Linger with a zero time-out makes the close send RST instead of FIN.
    const linger immediately{1, 0};
    setsockopt(m_socket->socketDescriptor(), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&immediately), sizeof immediately);
    m_socket->abort();
}
