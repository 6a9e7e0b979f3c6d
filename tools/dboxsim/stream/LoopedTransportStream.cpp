/*
 * Repeats a segment without end by computing each packet from its index: the quotient by the
 * packet count gives the loop, the remainder the place in the segment. The constructor scans the
 * segment once for counters, time fields and due times, and afterwards the methods only read these
 * tables. A sender asks packetsDueBy() how far it may go and has copyPacket() write each packet
 * with its counter and clocks moved on. Segments come from the caller or, through fromFile(), from
 * a file whose play time is worked out from its timestamps.
 */
#include "LoopedTransportStream.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

constexpr qint64 MaxFileSize = 512LL * 1024 * 1024;

// Play time of a TS segment: the span of each PID's timestamps plus one step, the longest of them.
std::int64_t playTicks(const QByteArray& segment)
{
    std::map<int, std::vector<std::int64_t>> timestamps;
    const auto* data = reinterpret_cast<const std::uint8_t*>(segment.constData());
    for (qsizetype at = 0; at + TsPacket::Size <= segment.size(); at += TsPacket::Size) {
        const std::uint8_t* packet = data + at;
        const TsPacket::TimeFields fields = TsPacket::timeFields(packet);
        if (fields.pts >= 0)
            timestamps[TsPacket::pid(packet)].push_back(
                TsPacket::readTimestamp(packet + fields.pts));
    }
    std::int64_t ticks = 0;
    for (auto& [pid, values] : timestamps) {
        // Pictures may be sent in another order than they are shown, so timestamps have to be
        // sorted before gaps mean anything.
        std::sort(values.begin(), values.end());
        std::int64_t step = 0;
        for (size_t i = 1; i < values.size(); ++i) {
            const std::int64_t gap = values[i] - values[i - 1];
            if (gap > 0 && (step == 0 || gap < step))
                step = gap;
        }
        // The smallest gap stands for the time the last unit plays. PTS 0, 3600 and 7200 span 7200
        // ticks, plus a step of 3600 makes 10800; without the step the next loop would start on
        // the last picture's time.
        ticks = std::max(ticks, values.back() - values.front() + step);
    }
    return ticks;
}

} // namespace

LoopedTransportStream::LoopedTransportStream(QByteArray segment, std::int64_t loopTicks)
    : m_segment(std::move(segment)), m_packetCount(m_segment.size() / TsPacket::Size),
      m_loopTicks(loopTicks)
{
    // Both values are divisors later on, so zero must not get past here.
    if (m_packetCount == 0 || m_loopTicks <= 0)
        throw std::runtime_error("empty transport stream segment");
    m_ordinalInPid.resize(m_packetCount);
    m_timeFields.resize(m_packetCount);
    for (std::int64_t i = 0; i < m_packetCount; ++i) {
        const std::uint8_t* packet = segmentPacket(i);
        if (packet[0] != TsPacket::SyncByte)
            throw std::runtime_error("transport stream segment out of sync");
        const int pid = TsPacket::pid(packet);
        // The ordinal is taken before counting, so the first payload packet of a PID gets 0. Four
        // bits are enough, as the counter itself wraps at 16.
        m_ordinalInPid[i] = static_cast<std::uint8_t>(m_payloadPacketsPerLoop[pid] & 0x0F);
        if (TsPacket::hasPayload(packet))
            ++m_payloadPacketsPerLoop[pid];
        m_timeFields[i] = TsPacket::timeFields(packet);
    }
    // Needs the time fields of all packets, so it comes after the loop.
    scheduleByPcr();
}

void LoopedTransportStream::scheduleByPcr()
{
    // Packets are due when the PCR says, linearly between two PCRs, as a receiver sends them.
    // Without PCRs they are spread evenly.
    std::vector<std::int64_t> pcrPackets;
    for (std::int64_t i = 0; i < m_packetCount; ++i) {
        if (m_timeFields[i].pcr >= 0)
            pcrPackets.push_back(i);
    }
    m_dueInLoop.resize(m_packetCount);
    if (pcrPackets.empty()) {
        // Four packets in 1000 ticks are due at 0, 250, 500 and 750.
        for (std::int64_t i = 0; i < m_packetCount; ++i)
            m_dueInLoop[i] = i * m_loopTicks / m_packetCount;
        return;
    }
    const auto pcrOf = [&](std::int64_t packet) {
        return TsPacket::readPcrBase(segmentPacket(packet) + m_timeFields[packet].pcr);
    };
    // The PCR pairs around every packet, the last one of a loop with the first of the next.
    std::int64_t fromPacket = pcrPackets.back() - m_packetCount;
    // Packets before the first PCR are placed from the previous loop's last one, hence a negative
    // index. With 100 packets, 9000 ticks and PCRs of 1000 at packet 10 and 5500 at packet 60, the
    // start is packet -40 at -3500, and packet 0 comes out at -3500 + 4500 * 40 / 50 = 100.
    std::int64_t fromPcr = pcrOf(pcrPackets.back()) - m_loopTicks;
    size_t next = 0;
    for (std::int64_t i = 0; i < m_packetCount; ++i) {
        if (next < pcrPackets.size() && i == pcrPackets[next]) {
            fromPacket = i;
            fromPcr = pcrOf(i);
            ++next;
        }
        // The target always lies after fromPacket, even with a single PCR, which is paired with
        // itself one loop on; so the division below never meets zero.
        const std::int64_t toPacket =
            next < pcrPackets.size() ? pcrPackets[next] : pcrPackets.front() + m_packetCount;
        const std::int64_t toPcr = next < pcrPackets.size()
                                       ? pcrOf(pcrPackets[next])
                                       : pcrOf(pcrPackets.front()) + m_loopTicks;
        m_dueInLoop[i] = fromPcr + (toPcr - fromPcr) * (i - fromPacket) / (toPacket - fromPacket);
    }
    // Due times count from the first packet, whatever the PCR's absolute value.
    const std::int64_t start = m_dueInLoop.front();
    for (std::int64_t i = 0; i < m_packetCount; ++i) {
        // Never earlier than the packet before, as packetsDueBy() searches a sorted list, and
        // always below the loop time, so that a loop ends before the next begins. This also
        // contains a PCR that jumps inside the segment.
        m_dueInLoop[i] = std::clamp<std::int64_t>(m_dueInLoop[i] - start,
                                                  i ? m_dueInLoop[i - 1] : 0, m_loopTicks - 1);
    }
}

LoopedTransportStream LoopedTransportStream::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    // Checked before reading, as the whole file is kept in memory.
    if (file.size() > MaxFileSize)
        throw std::runtime_error(path.toStdString() + " is larger than 512 MB");
    QByteArray data = file.readAll();
    const qsizetype first = data.indexOf(char(TsPacket::SyncByte));
    if (first < 0)
        throw std::runtime_error(path.toStdString() + " holds no transport stream");
    // Drops what precedes the first sync byte and a partial packet at the end: 1000 bytes with the
    // sync byte at 10 leave 990 / 188 = 5 packets, 940 bytes. The constructor then checks the sync
    // byte of each packet.
    data = data.mid(first, (data.size() - first) / TsPacket::Size * TsPacket::Size);
    // Has to be worked out before the data is moved away. A file without timestamps gives 0, which
    // the constructor rejects.
    const std::int64_t ticks = playTicks(data);
    return LoopedTransportStream(std::move(data), ticks);
}

std::int64_t LoopedTransportStream::dueTicks(std::int64_t index) const
{
    // With 100 packets per loop, packet 250 is due two loop times plus the due time of packet 50.
    return index / m_packetCount * m_loopTicks + m_dueInLoop[index % m_packetCount];
}

std::int64_t LoopedTransportStream::packetsDueBy(std::int64_t ticks) const
{
    const std::int64_t loop = ticks / m_loopTicks;
    // upper_bound also counts packets due at exactly this tick, so at tick 0 the result is already
    // at least 1. The result is a count and thus the index of the first packet not yet due.
    const auto due = std::upper_bound(m_dueInLoop.begin(), m_dueInLoop.end(), ticks % m_loopTicks);
    return loop * m_packetCount + (due - m_dueInLoop.begin());
}

const std::uint8_t* LoopedTransportStream::segmentPacket(std::int64_t index) const
{
    return reinterpret_cast<const std::uint8_t*>(m_segment.constData()) +
           (index % m_packetCount) * TsPacket::Size;
}

int LoopedTransportStream::pid(std::int64_t index) const
{
    return TsPacket::pid(segmentPacket(index));
}

std::int64_t LoopedTransportStream::nextPacketOf(int pid, std::int64_t index) const
{
    // One loop's worth of packets is enough, from whatever index, because the PIDs repeat with
    // each loop.
    for (const std::int64_t end = index + m_packetCount; index < end; ++index) {
        if (this->pid(index) == pid)
            return index;
    }
    return -1;
}

bool LoopedTransportStream::hasPayload(std::int64_t index) const
{
    return TsPacket::hasPayload(segmentPacket(index));
}

void LoopedTransportStream::copyPacket(std::int64_t index, std::uint8_t* out) const
{
    const std::int64_t loop = index / m_packetCount;
    const std::int64_t inLoop = index % m_packetCount;
    std::copy_n(segmentPacket(inLoop), TsPacket::Size, out);
    const int pid = TsPacket::pid(out);
    TsPacket::setContinuityCounter(
        out,
        static_cast<int>((m_ordinalInPid[inLoop] + loop * m_payloadPacketsPerLoop[pid]) & 0x0F));
    if (loop == 0)
        return;
    // PCR, PTS and DTS all move by the same amount, which keeps their distances and so the sync of
    // sound and picture. The offsets found in the constructor still fit, as the packet is a plain
    // copy.
    const std::int64_t shift = loop * m_loopTicks;
    const TsPacket::TimeFields& fields = m_timeFields[inLoop];
    if (fields.pcr >= 0)
        TsPacket::writePcrBase(out + fields.pcr, TsPacket::readPcrBase(out + fields.pcr) + shift);
    if (fields.pts >= 0)
        TsPacket::writeTimestamp(out + fields.pts,
                                 TsPacket::readTimestamp(out + fields.pts) + shift);
    if (fields.dts >= 0)
        TsPacket::writeTimestamp(out + fields.dts,
                                 TsPacket::readTimestamp(out + fields.dts) + shift);
}
