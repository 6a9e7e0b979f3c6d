#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// Transport stream packets and PES headers in the shapes broadcasters send, byte by byte.
namespace StreamBytes {

// A PTS or DTS field: a 4-bit prefix, 33 bits and marker bits in 5 bytes.
inline QByteArray timestampField(int prefix, std::int64_t value)
{
    QByteArray field(5, char(0));
    field[0] = char((prefix << 4) | ((value >> 29) & 0x0E) | 1);
    field[1] = char(value >> 22);
    field[2] = char(((value >> 14) & 0xFE) | 1);
    field[3] = char(value >> 7);
    field[4] = char(((value << 1) & 0xFE) | 1);
    return field;
}

// A PES header in MPEG-2 syntax; `padding` stuffing bytes follow the timestamps within the
// header; `pesLength` 0 leaves the length open.
inline QByteArray pesHeader(int streamId, std::optional<std::int64_t> pts,
                            std::optional<std::int64_t> dts = {}, int pesLength = 0,
                            int padding = 0)
{
    QByteArray header("\x00\x00\x01\x00\x00\x00\x80\x00\x00", 9);
    header[3] = char(streamId);
    header[4] = char(pesLength >> 8);
    header[5] = char(pesLength);
    if (pts && dts) {
        header[7] = char(0xC0);
        header += timestampField(3, *pts) + timestampField(1, *dts);
    } else if (pts) {
        header[7] = char(0x80);
        header += timestampField(2, *pts);
    }
    header += QByteArray(padding, char(0xFF));
    header[8] = char(header.size() - 9);
    return header;
}

struct Packet
{
    int pid = 0x65;
    int counter = 0;
    bool payload = true;
    bool unitStart = false;
    bool transportError = false;
    // Bytes after the adaptation field's length byte; none without.
    std::optional<int> adaptationLength = std::nullopt;
    std::uint8_t adaptationFlags = 0; // 0x80 discontinuity, 0x40 random access
};

// 188 bytes: the header, the adaptation field, then `payload` padded with 0xFF.
inline QByteArray tsPacket(const Packet& spec, const QByteArray& payload = {})
{
    QByteArray packet(4, char(0));
    packet[0] = char(0x47);
    packet[1] = char((spec.transportError ? 0x80 : 0) | (spec.unitStart ? 0x40 : 0) |
                     ((spec.pid >> 8) & 0x1F));
    packet[2] = char(spec.pid);
    packet[3] = char((spec.adaptationLength ? 0x20 : 0) | (spec.payload ? 0x10 : 0) |
                     (spec.counter & 0x0F));
    if (spec.adaptationLength) {
        packet.append(char(*spec.adaptationLength));
        if (*spec.adaptationLength > 0)
            packet.append(char(spec.adaptationFlags));
        while (packet.size() < 5 + *spec.adaptationLength && packet.size() < 188)
            packet.append(char(0xFF));
    }
    packet += payload.left(188 - packet.size());
    packet.append(QByteArray(188 - packet.size(), char(0xFF)));
    return packet;
}

inline const std::uint8_t* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const std::uint8_t*>(data.constData());
}

} // namespace StreamBytes
