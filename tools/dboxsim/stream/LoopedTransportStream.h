#pragma once

#include "TsPacket.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// A short TS segment played as an endless stream: packet n of the stream is packet n mod N of the
// segment with its continuity counter, PTS/DTS and PCR moved on by whole loops, so a client sees
// one continuous programme.
class LoopedTransportStream
{
public:
    // segment: whole 188-byte packets; loopTicks: its play time in 90 kHz ticks.
    LoopedTransportStream(QByteArray segment, std::int64_t loopTicks);

    // Loops a TS file; its play time comes from its timestamps. Throws std::runtime_error.
    static LoopedTransportStream fromFile(const QString& path);

    std::int64_t packetsPerLoop() const { return m_packetCount; }
    // When packet `index` is due, in 90 kHz ticks from the stream's start (its PCR says so), and
    // how many packets are due by `ticks`.
    std::int64_t dueTicks(std::int64_t index) const;
    std::int64_t packetsDueBy(std::int64_t ticks) const;
    int pid(std::int64_t index) const;
    // The first packet of `pid` from `index` on; -1 when a loop holds none.
    std::int64_t nextPacketOf(int pid, std::int64_t index) const;
    bool hasPayload(std::int64_t index) const;
    // Writes packet `index` of the endless stream to `out` (188 bytes).
    void copyPacket(std::int64_t index, std::uint8_t* out) const;

private:
    const std::uint8_t* segmentPacket(std::int64_t index) const;
    void scheduleByPcr();

    QByteArray m_segment;
    std::int64_t m_packetCount;
    std::int64_t m_loopTicks;
    std::vector<std::uint8_t> m_ordinalInPid; // continuity counter within the first loop
    std::vector<TsPacket::TimeFields> m_timeFields;
    std::vector<std::int64_t> m_dueInLoop; // non-decreasing, within [0, loop ticks)
    std::array<std::int64_t, 8192> m_payloadPacketsPerLoop{};
};
