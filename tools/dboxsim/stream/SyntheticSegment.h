#pragma once

#include "StreamServerOptions.h"

#include <QByteArray>

#include <cstdint>

// 4.8 s holds whole video frames (40 ms), MPEG audio frames (24 ms), AC3 frames (32 ms) and AAC
// frames (21.3 ms), so the loop repeats without a gap in any stream.
constexpr std::int64_t SyntheticSegmentTicks = 432000;

// Raise it whenever the synthesis makes other bytes from the same options: the cache
// (SegmentCache.h) tells its files apart by it.
constexpr int SyntheticSegmentVersion = 1;

// Encodes one segment of the test programme (moving picture, tones, teletext and subtitles as the
// options ask) and muxes it to TS with the PIDs of the options and the programme's own PAT and
// PMT. Throws std::runtime_error.
QByteArray synthesizeSegment(const StreamServerOptions& options);
