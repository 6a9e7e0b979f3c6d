#pragma once

#include "TsPacket.h"

#include <cstdint>
#include <span>
#include <vector>

// Cuts a byte stream that arrives in pieces of any size into 188-byte TS packets. It locks on when
// three sync bytes stand 188 bytes apart and locks on anew after garbage, counting what it skips.
// Data is read straight into its buffer, so whole packets are never copied.
class TsResync
{
public:
    class PacketSink
    {
    public:
        virtual ~PacketSink() = default;
        virtual void packet(TsPacket packet) = 0;
    };

    TsResync();

    // Room for the next read; then commit() what was read.
    std::span<std::uint8_t> space();
    void commit(std::size_t bytes, PacketSink& sink);
    // Forgets a partial packet, as when a new connection begins.
    void restart();

    // Bytes skipped to regain the lock, not counting those before the first lock of a connection.
    std::int64_t skippedBytes() const { return m_skipped; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_filled = 0;
    bool m_locked = false;
    bool m_everLocked = false;
    std::int64_t m_skipped = 0;
};
