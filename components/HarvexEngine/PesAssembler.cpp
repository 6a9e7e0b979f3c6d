#include "PesAssembler.h"

#include "PesHeader.h"

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype MaxUnitSize = 4 * 1024 * 1024; // far above any SD picture

} // namespace

std::optional<PesAssembler::Unit> PesAssembler::push(const std::uint8_t* payload, int size,
                                                     bool unitStart, bool lost)
{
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
            done = std::exchange(m_unit, Unit{});
        m_collecting = false;
        m_lossPending = true;
        return done;
    }
    m_pesRemaining = header.payloadLength;
    if (!header.hasPts) {
        if (m_collecting)
            append(payload + header.headerLength, size - header.headerLength);
        return std::nullopt;
    }
    if (m_collecting && !m_unit.payload.isEmpty())
        done = std::exchange(m_unit, Unit{});
    m_unit.streamId = header.streamId;
    m_unit.pts = header.pts;
    m_unit.dts = header.dts;
    if (m_unit.payload.isEmpty())
        m_unit.payload.swap(m_spare);
    m_unit.afterLoss = std::exchange(m_lossPending, false);
    m_collecting = true;
    append(payload + header.headerLength, size - header.headerLength);
    return done;
}

void PesAssembler::append(const std::uint8_t* data, int size)
{
    std::int64_t take = size;
    if (m_pesRemaining >= 0) {
        take = std::min(take, m_pesRemaining);
        m_pesRemaining -= take;
    }
    if (m_unit.payload.size() + take > MaxUnitSize) {
        lose();
        return;
    }
    m_unit.payload.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(take));
}

void PesAssembler::lose()
{
    m_collecting = false;
    m_lossPending = true;
    m_unit.payload.resize(0);
}

std::optional<PesAssembler::Unit> PesAssembler::takeComplete()
{
    if (!m_collecting || m_pesRemaining != 0 || m_unit.payload.isEmpty())
        return std::nullopt;
    m_collecting = false;
    return std::exchange(m_unit, Unit{});
}

void PesAssembler::restart()
{
    lose();
}

void PesAssembler::recycle(QByteArray&& payload)
{
    // Only bytes no one else holds; resize keeps the allocation.
    if (payload.isDetached() && payload.capacity() > m_spare.capacity()) {
        payload.resize(0);
        m_spare = std::move(payload);
    }
}
