/*
 * Scans a video payload for start codes and judges each unit behind one until the first picture
 * settles the answer. The headers found on the way are collected in a Headers that lives for one
 * call, so a caller with more bytes passes the payload from its start again.
 */
#include "RandomAccessPoint.h"

namespace {

struct Headers
{
    bool sequence = false; // MPEG-2 sequence header, H.264 SPS, HEVC SPS
    bool picture = false;  // H.264 and HEVC PPS
    bool video = false;    // HEVC VPS
    bool recovery = false; // H.264 recovery point SEI
};

// One NAL unit or MPEG-2 start code: the verdict once the first picture shows, else NeedMore.
RandomAccess judgeUnit(TsCodec codec, const std::uint8_t* unit, qsizetype left, Headers& seen)
{
    // Up to unit[2] is read below. A unit this short can only be the last one, so more bytes may
    // still decide it.
    if (left < 3)
        return RandomAccess::NeedMore;
    const int code = unit[0];
    switch (codec) {
    case TsCodec::Mpeg2Video:
        if (code == 0xB3)
            seen.sequence = true;
        if (code != 0x00)
            return RandomAccess::NeedMore;
        // The coding type is three bits of the third byte, and 1 is an I-picture: 0x0F >> 3 gives
        // 1.
        return seen.sequence && ((unit[2] >> 3) & 7) == 1 ? RandomAccess::Yes : RandomAccess::No;
    case TsCodec::H264: {
        const int type = code & 0x1F;
        seen.sequence |= type == 7;
        seen.picture |= type == 8;
        seen.recovery |= type == 6 && unit[1] == 6; // SEI, first payload type 6
        if (type == 5)
            return seen.sequence && seen.picture ? RandomAccess::Yes : RandomAccess::No;
        if (type == 1)
            return seen.recovery && seen.sequence && seen.picture ? RandomAccess::Yes
                                                                  : RandomAccess::No;
        return RandomAccess::NeedMore;
    }
    case TsCodec::Hevc: {
        const int type = (code >> 1) & 0x3F;
        seen.video |= type == 32;
        seen.sequence |= type == 33;
        seen.picture |= type == 34;
        if (type >= 16 && type <= 21)
            return seen.video && seen.sequence && seen.picture ? RandomAccess::Yes
                                                               : RandomAccess::No;
        // Types below 16 are pictures that depend on others; those above 21 are headers and the
        // like, so the scan goes on.
        return type < 16 ? RandomAccess::No : RandomAccess::NeedMore;
    }
    default:
        return RandomAccess::No;
    }
}

} // namespace

RandomAccess randomAccess(TsCodec codec, const QByteArray& payload)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(payload.constData());
    const qsizetype size = payload.size();
    Headers seen;
    for (qsizetype at = 0; at + 3 < size; ++at) {
        if (p[at] != 0 || p[at + 1] != 0 || p[at + 2] != 1)
            continue;
        const RandomAccess verdict = judgeUnit(codec, p + at + 3, size - at - 3, seen);
        if (verdict != RandomAccess::NeedMore)
            return verdict;
        // With the loop's own step this moves past the three start code bytes, on to the unit's
        // first byte.
        at += 2;
    }
    return RandomAccess::NeedMore;
}
