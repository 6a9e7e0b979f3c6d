#pragma once

#include "CaptureOutput.h"
#include "PacketOutput.h"

#include <memory>

// Where one capture writes: frames into a program stream or elementary streams, or packets into
// a transport stream or Matroska. A programme the frames' format cannot hold goes to a transport
// stream at `transportPath` instead.
struct CaptureTarget
{
    std::unique_ptr<CaptureOutput> frames;
    std::unique_ptr<PacketOutput> packets;
    QString transportPath;
    qint64 splitBytes = 0;

    CaptureFiles& files() const
    {
        if (packets)
            return *packets;
        return *frames;
    }
};
