#pragma once

#include "StreamServerOptions.h"

#include <QByteArray>

#include <cstdint>

// 4.8 s holds whole video frames (40 ms), MPEG audio frames (24 ms) and AC3 frames (32 ms),
// so the loop repeats without a gap in any stream.
constexpr std::int64_t SyntheticSegmentTicks = 432000;

// Encodes one segment of the test programme (moving picture, tones) and muxes it to TS with the
// PIDs of the options. Throws std::runtime_error.
QByteArray synthesizeSegment(const StreamServerOptions& options);
