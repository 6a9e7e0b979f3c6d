/*
 * Reads and patches the PID, continuity counter, PES timestamps and PCR base in place inside one
 * packet. timeFields() finds the offsets; the read and write pairs then take the packet pointer
 * plus such an offset, so a field of -1 has to be skipped first. The sync byte and buffer length
 * go unchecked here: callers pass a whole packet.
 */
#include "TsPacket.h"

namespace TsPacket {

int pid(const std::uint8_t* packet)
{
    return ((packet[1] & 0x1F) << 8) | packet[2];
}

bool hasPayload(const std::uint8_t* packet)
{
    return packet[3] & 0x10;
}

void setContinuityCounter(std::uint8_t* packet, int counter)
{
    packet[3] = static_cast<std::uint8_t>((packet[3] & 0xF0) | (counter & 0x0F));
}

TimeFields timeFields(const std::uint8_t* packet)
{
    TimeFields fields;
    int payload = 4;
    if (packet[3] & 0x20) {
        const int length = packet[4];
        // A PCR needs the flags byte and six bytes after it, hence a length of at least 7.
        if (length > 0 && (packet[5] & 0x10) && length >= 7)
            fields.pcr = 6;
        payload = 5 + length;
    }
    const bool unitStart = packet[1] & 0x40;
    // The 19 bytes are 9 of PES header and two 5-byte timestamps, so a payload starting at 170 or
    // later reports none, even if a lone PTS would fit.
    if (!unitStart || !hasPayload(packet) || payload + 19 > Size)
        return fields;
    const std::uint8_t* pes = packet + payload;
    if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1)
        return fields;
    const std::uint8_t streamId = pes[3];
    // Streams without the optional PES header carry no timestamps.
    if (streamId == 0xBC || streamId == 0xBE || streamId == 0xBF || streamId >= 0xF0)
        return fields;
    const int flags = pes[7] >> 6;
    if (flags & 2)
        fields.pts = static_cast<short>(payload + 9);
    if (flags == 3)
        fields.dts = static_cast<short>(payload + 14);
    return fields;
}

std::int64_t readTimestamp(const std::uint8_t* field)
{
    return (std::int64_t(field[0] & 0x0E) << 29) | (std::int64_t(field[1]) << 22) |
           (std::int64_t(field[2] & 0xFE) << 14) | (std::int64_t(field[3]) << 7) | (field[4] >> 1);
}

void writeTimestamp(std::uint8_t* field, std::int64_t value)
{
    // Sums past the wrap start over: 2^33 + 5 is written as 5.
    value &= TimestampWrap - 1;
    field[0] = static_cast<std::uint8_t>((field[0] & 0xF1) | ((value >> 29) & 0x0E));
    field[1] = static_cast<std::uint8_t>(value >> 22);
    field[2] = static_cast<std::uint8_t>(((value >> 14) & 0xFE) | 1);
    field[3] = static_cast<std::uint8_t>(value >> 7);
    field[4] = static_cast<std::uint8_t>(((value << 1) & 0xFE) | 1);
}

std::int64_t readPcrBase(const std::uint8_t* field)
{
    return (std::int64_t(field[0]) << 25) | (std::int64_t(field[1]) << 17) |
           (std::int64_t(field[2]) << 9) | (std::int64_t(field[3]) << 1) | (field[4] >> 7);
}

void writePcrBase(std::uint8_t* field, std::int64_t value)
{
    value &= TimestampWrap - 1;
    field[0] = static_cast<std::uint8_t>(value >> 25);
    field[1] = static_cast<std::uint8_t>(value >> 17);
    field[2] = static_cast<std::uint8_t>(value >> 9);
    field[3] = static_cast<std::uint8_t>(value >> 1);
    // The low seven bits belong to the reserved bits and the PCR extension and stay as they were.
    field[4] = static_cast<std::uint8_t>((field[4] & 0x7F) | ((value & 1) << 7));
}

} // namespace TsPacket
