#include "WholePicture.h"

#include <cstring>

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

// The next 00 00 01 at or after `from`, or nullptr.
const std::uint8_t* nextStartCode(const std::uint8_t* from, const std::uint8_t* end)
{
    const std::uint8_t* at = from;
    for (; end - at >= 34; at += 32) {
        // A 01 after a 00 is rare in a picture's data; each such block is looked at closely.
        const auto found = ((load(at + 1) == 0) & (load(at + 2) == 1)) |
                           ((load(at + 17) == 0) & (load(at + 18) == 1));
        std::uint64_t halves[2];
        std::memcpy(halves, &found, sizeof halves);
        if (halves[0] | halves[1]) {
            for (const std::uint8_t* code = at; code < at + 32; ++code) {
                if (code[0] == 0 && code[1] == 0 && code[2] == 1)
                    return code;
            }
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
