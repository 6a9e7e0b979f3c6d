#pragma once

#include "StreamFormat.h"

#include <QByteArray>

#include <cstdint>

// A PES worth of data of one PID, or after splitting one picture or one audio frame, with
// timestamps on the recording's own line (90 kHz, starting near one second).
struct MediaUnit
{
    int pid = 0;
    std::int64_t pts = 0;
    std::int64_t dts = 0;
    QByteArray payload;
    bool afterLoss = false; // units of this PID were lost right before
    std::int64_t ticks = 0; // play time of a frame
    PictureInfo picture{};  // of a video frame
};
