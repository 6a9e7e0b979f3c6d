#include "WholePicture.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint8_t PictureCode = 0x00;
constexpr std::uint8_t LastSliceCode = 0xAF;
constexpr std::uint8_t ExtensionCode = 0xB5;
constexpr std::uint8_t SequenceEndCode = 0xB7;
constexpr int PictureCodingExtension = 8;
constexpr int FramePicture = 3;

bool isSlice(std::uint8_t code)
{
    return code >= 0x01 && code <= LastSliceCode;
}

// Sixteen bytes compared at once (SSE2, NEON): start codes are rare in a picture's data.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

Bytes16 load(const std::uint8_t* at)
{
    Bytes16 bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// One bit a lane (all its bits are equal).
std::uint32_t laneBits(Bytes16 lanes)
{
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)));
#else
    std::uint32_t bits = 0;
    for (int lane = 0; lane < 16; ++lane)
        bits |= std::uint32_t(lanes[lane] & 1) << lane;
    return bits;
#endif
}

// Bit i set where at[i + 1] is 00 and at[i + 2] is 01, for i below 32: where a start code could
// begin. A 01 after a 00 is rare in a picture's data.
std::uint32_t startCodeCandidates(const std::uint8_t* at)
{
    return laneBits((load(at + 1) == 0) & (load(at + 2) == 1)) |
           laneBits((load(at + 17) == 0) & (load(at + 18) == 1)) << 16;
}

// The next 00 00 01 at or after `from`, or nullptr.
const std::uint8_t* nextStartCode(const std::uint8_t* from, const std::uint8_t* end)
{
    const std::uint8_t* at = from;
    for (; end - at >= 34; at += 32) {
        for (std::uint32_t candidates = startCodeCandidates(at); candidates != 0;
             candidates &= candidates - 1) {
            const std::uint8_t* code = at + std::countr_zero(candidates);
            if (code[0] == 0)
                return code;
        }
    }
    for (; end - at >= 3; ++at) {
        if (at[0] == 0 && at[1] == 0 && at[2] == 1)
            return at;
    }
    return nullptr;
}

} // namespace

bool beginsPicture(const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && !isSlice(data[3]);
}

bool isOneWholePicture(const std::uint8_t* data, std::size_t size)
{
    if (!beginsPicture(data, size))
        return false;
    int pictures = 0;
    bool slices = false;
    const std::uint8_t* const end = data + size;
    for (const std::uint8_t* at = nextStartCode(data, end); at && at + 3 < end;
         at = nextStartCode(at + 3, end)) {
        const std::uint8_t code = at[3];
        if (isSlice(code)) {
            if (pictures == 0)
                return false;
            slices = true;
        } else if (slices || code == SequenceEndCode) {
            return false; // a second frame or the end of the sequence: the parser cuts there
        } else if (code == PictureCode) {
            if (++pictures > 1)
                return false;
        } else if (code == ExtensionCode && pictures == 1 && at + 6 < end &&
                   at[4] >> 4 == PictureCodingExtension && (at[6] & 3) != FramePicture) {
            return false; // a field: the parser pairs it with the next one
        }
    }
    return pictures == 1 && slices;
}
