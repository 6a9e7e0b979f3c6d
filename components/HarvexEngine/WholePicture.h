#pragma once

#include <cstddef>
#include <cstdint>

// Whether video data begins with a start code that opens a picture or its headers (not a slice).
bool beginsPicture(const std::uint8_t* data, std::size_t size);

// Whether video data is exactly one frame picture: it opens with the picture's headers, holds one
// picture start code and its slices, and nothing after them. A parser can take such data as a
// whole frame without searching for its end.
bool isOneWholePicture(const std::uint8_t* data, std::size_t size);
