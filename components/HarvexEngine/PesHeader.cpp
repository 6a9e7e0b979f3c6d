#include "PesHeader.h"

namespace {

std::int64_t timestamp(const std::uint8_t* p)
{
    return (std::int64_t(p[0] & 0x0E) << 29) | (std::int64_t(p[1]) << 22) |
           (std::int64_t(p[2] & 0xFE) << 14) | (std::int64_t(p[3]) << 7) | (p[4] >> 1);
}

} // namespace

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
    const int pesLength = (data[4] << 8) | data[5];
    payloadLength = pesLength == 0 ? -1 : pesLength - 3 - headerDataLength;
    if (payloadLength < -1)
        return false;
    hasPts = flags & 2;
    if (hasPts) {
        pts = timestamp(data + 9);
        dts = flags == 3 ? timestamp(data + 14) : pts;
    }
    return true;
}
