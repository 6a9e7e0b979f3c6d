#pragma once

#include <QByteArray>

#include <cstdint>

// One picture or a few audio frames of one PID, with timestamps on the recording's own line
// (90 kHz, starting near one second).
struct MediaUnit
{
    int pid = 0;
    std::int64_t pts = 0;
    std::int64_t dts = 0;
    QByteArray payload;
    bool afterLoss = false; // units of this PID were lost right before
};
