#pragma once

#include <cstdint>

// The start of a PES packet in MPEG-2 syntax, as broadcast.
struct PesHeader
{
    int streamId = 0;
    int headerLength = 0;
    std::int64_t payloadLength = -1; // -1: not given (video)
    bool hasPts = false;
    std::int64_t pts = 0;
    std::int64_t dts = 0; // the PTS when no DTS is sent

    // False when the data does not start with a whole PES header of that syntax.
    bool parse(const std::uint8_t* data, int size);
    // A PTS or DTS field: 33 bits in 5 bytes, with marker bits between.
    static std::int64_t timestamp(const std::uint8_t* field);
};
