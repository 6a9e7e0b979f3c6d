#pragma once

#include <algorithm>
#include <cstdint>

// The header fields of one 188-byte transport stream packet, read where they stand. Whatever the
// bytes say, nothing outside the packet is read: an adaptation field that claims more than the
// packet holds leaves no payload.
class TsPacket
{
public:
    static constexpr int Size = 188;
    static constexpr std::uint8_t SyncByte = 0x47;

    // `bytes`: the packet's 188 bytes, starting with the sync byte.
    explicit TsPacket(const std::uint8_t* bytes) : m_bytes(bytes) {}

    const std::uint8_t* bytes() const { return m_bytes; }
    bool transportError() const { return m_bytes[1] & 0x80; }
    bool unitStart() const { return m_bytes[1] & 0x40; }
    int pid() const { return ((m_bytes[1] & 0x1F) << 8) | m_bytes[2]; }
    int continuityCounter() const { return m_bytes[3] & 0x0F; }

    bool hasAdaptationField() const { return m_bytes[3] & 0x20; }
    // Bytes after the adaptation field's length byte, as the packet states them (0 to 255).
    int adaptationFieldLength() const { return hasAdaptationField() ? m_bytes[4] : 0; }
    // Flags of a non-empty adaptation field.
    bool discontinuity() const { return adaptationFlags() & 0x80; }
    bool randomAccess() const { return adaptationFlags() & 0x40; }

    bool hasPayload() const { return m_bytes[3] & 0x10; }
    const std::uint8_t* payload() const { return m_bytes + payloadOffset(); }
    // 0 when the packet has no payload or its adaptation field leaves no room for one.
    int payloadSize() const { return Size - payloadOffset(); }

private:
    int adaptationFlags() const { return adaptationFieldLength() > 0 ? m_bytes[5] : 0; }
    int payloadOffset() const
    {
        if (!hasPayload())
            return Size;
        const int adaptation = hasAdaptationField() ? 1 + adaptationFieldLength() : 0;
        return std::min(4 + adaptation, Size);
    }

    const std::uint8_t* m_bytes;
};
