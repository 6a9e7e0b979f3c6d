#include "TsResync.h"

#include <cstring>

namespace {

// Large reads: every read sends the sender a window update, and on loopback the burst it answers
// with is sent in the reader's time. Reads of a quarter of this cost a fifth more CPU per byte
// from a fast sender.
constexpr std::size_t ReadSize = 1024 * 1024;
constexpr std::size_t PacketSize = TsPacket::Size;
constexpr std::uint8_t SyncByte = TsPacket::SyncByte;
constexpr std::size_t LockSpan = 2 * PacketSize + 1; // three sync bytes

} // namespace

TsResync::TsResync() : m_buffer(ReadSize + LockSpan) {}

std::span<std::uint8_t> TsResync::space()
{
    return {m_buffer.data() + m_filled, m_buffer.size() - m_filled};
}

void TsResync::restart()
{
    m_filled = 0;
    m_locked = false;
    m_everLocked = false;
}

void TsResync::commit(std::size_t bytes, PacketSink& sink)
{
    m_filled += bytes;
    const std::uint8_t* data = m_buffer.data();
    std::size_t at = 0;
    for (;;) {
        if (m_locked) {
            if (m_filled - at < PacketSize)
                break;
            if (data[at] == SyncByte) {
                sink.packet(TsPacket(data + at));
                at += PacketSize;
                continue;
            }
            m_locked = false;
        }
        // Hunting: a sync byte with two more at packet distance.
        std::size_t candidate = at;
        while (candidate + LockSpan <= m_filled &&
               !(data[candidate] == SyncByte && data[candidate + PacketSize] == SyncByte &&
                 data[candidate + 2 * PacketSize] == SyncByte))
            ++candidate;
        if (m_everLocked)
            m_skipped += static_cast<std::int64_t>(candidate - at);
        at = candidate;
        if (candidate + LockSpan > m_filled)
            break; // not enough data to decide
        m_locked = m_everLocked = true;
    }
    m_filled -= at;
    std::memmove(m_buffer.data(), data + at, m_filled);
}
