/*
 * Checks the fixed 9 bytes and the optional timestamps of a PES header and works out where the
 * payload begins and how long it is; after a false result the fields may be half filled.
 */
#include "PesHeader.h"

// The bytes 21 00 05 BF 21 (hex) give 65536 + 24448 + 16 = 90000, one second.
std::int64_t PesHeader::timestamp(const std::uint8_t* field)
{
    return (std::int64_t(field[0] & 0x0E) << 29) | (std::int64_t(field[1]) << 22) |
           (std::int64_t(field[2] & 0xFE) << 14) | (std::int64_t(field[3]) << 7) | (field[4] >> 1);
}

bool PesHeader::parse(const std::uint8_t* data, int size)
{
    if (size < 9 || data[0] != 0 || data[1] != 0 || data[2] != 1 || (data[6] & 0xC0) != 0x80)
        return false;
    streamId = data[3];
    const int flags = data[7] >> 6;
    const int headerDataLength = data[8];
    headerLength = 9 + headerDataLength;
    const int timestampBytes = flags == 3 ? 10 : flags == 2 ? 5 : 0;
    if (flags == 1 || timestampBytes > headerDataLength || headerLength > size)
        return false;
    // A PES whose length does not hold its own header is broken.
    const int pesLength = (data[4] << 8) | data[5];
    if (pesLength != 0 && pesLength < 3 + headerDataLength)
        return false;
    // A length of 2000 with 5 header data bytes leaves 1992.
    payloadLength = pesLength == 0 ? -1 : pesLength - 3 - headerDataLength;
    hasPts = flags & 2;
    if (hasPts) {
        pts = timestamp(data + 9);
        dts = flags == 3 ? timestamp(data + 14) : pts;
    }
    return true;
}
