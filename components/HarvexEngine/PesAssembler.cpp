/*
 * Collects payload bytes in m_unit until a PES header with a PTS begins the next unit, which is
 * when push() returns the finished one. m_filled, not the buffer's size, says how many bytes are
 * valid. Buffers go round: a caller returns one through recycle(), and the next unit fills it
 * again.
 */
#include "PesAssembler.h"

#include "PesHeader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr qsizetype MaxUnitSize = 4 * 1024 * 1024; // far above any SD picture

} // namespace

std::optional<PesAssembler::Unit> PesAssembler::push(const std::uint8_t* payload, int size,
                                                     bool unitStart, bool lost)
{
    // The unit in progress goes before this packet is looked at, so a unit starting here already
    // carries the loss.
    if (lost)
        lose();
    if (!unitStart) {
        if (m_collecting)
            append(payload, size);
        return std::nullopt;
    }
    std::optional<Unit> done;
    PesHeader header;
    if (!header.parse(payload, size)) {
        if (m_collecting)
            done = takeUnit();
        m_collecting = false;
        m_lossPending = true;
        return done;
    }
    m_pesRemaining = header.payloadLength;
    // Without a PTS the bytes continue the unit in progress; when there is none, they are dropped.
    if (!header.hasPts) {
        if (m_collecting)
            append(payload + header.headerLength, size - header.headerLength);
        return std::nullopt;
    }
    if (m_collecting && m_filled > 0)
        done = takeUnit();
    m_unit.streamId = header.streamId;
    m_unit.pts = header.pts;
    m_unit.dts = header.dts;
    if (m_filled == 0)
        m_unit.payload.swap(m_spare);
    // Taking the flag clears it, so only the first unit after a gap is marked.
    m_unit.afterLoss = std::exchange(m_lossPending, false);
    m_collecting = true;
    append(payload + header.headerLength, size - header.headerLength);
    return done;
}

void PesAssembler::append(const std::uint8_t* data, int size)
{
    std::int64_t take = size;
    // Bytes beyond the PES length are left out: with 100 remaining, a payload of 184 adds 100 and
    // leaves 0.
    if (m_pesRemaining >= 0) {
        take = std::min(take, m_pesRemaining);
        m_pesRemaining -= take;
    }
    if (take == 0)
        return;
    if (m_filled + take > MaxUnitSize) {
        lose();
        return;
    }
    // A plain copy per packet: the buffer is sized seldom (to all it holds, else by doubling)
    // and cut to the bytes filled when the unit goes out.
    QByteArray& buffer = m_unit.payload;
    if (m_filled + take > buffer.size())
        buffer.resize(std::max({m_filled + take, 2 * buffer.size(), buffer.capacity()}));
    std::memcpy(buffer.data() + m_filled, data, static_cast<std::size_t>(take));
    m_filled += take;
}

void PesAssembler::lose()
{
    m_collecting = false;
    m_lossPending = true;
    m_filled = 0;
}

PesAssembler::Unit PesAssembler::takeUnit()
{
    m_unit.payload.resize(std::exchange(m_filled, 0));
    return std::exchange(m_unit, Unit{});
}

std::optional<PesAssembler::Unit> PesAssembler::takeComplete()
{
    // A length not given (-1) never counts as complete, because nothing tells whether more bytes
    // were to follow.
    if (!m_collecting || m_pesRemaining != 0 || m_filled == 0)
        return std::nullopt;
    m_collecting = false;
    return takeUnit();
}

void PesAssembler::restart()
{
    lose();
}

// The larger of the two buffers is kept, so the spare grows to fit large units.
void PesAssembler::recycle(QByteArray&& payload)
{
    // Only bytes no one else holds; resize keeps the allocation.
    if (payload.isDetached() && payload.capacity() > m_spare.capacity()) {
        payload.resize(0);
        m_spare = std::move(payload);
    }
}
