#pragma once

#include "CaptureFiles.h"
#include "StreamCodecGuess.h"
#include "TsPacket.h"

#include <cstdint>

// Where a capture writes the programme from its packets (a transport stream, Matroska), seeing
// every packet the receiver sent after the survey did.
class PacketOutput : public CaptureFiles
{
public:
    virtual void packet(const TsPacket& packet) = 0;
    // A new connection: what is in progress belongs to the old one.
    virtual void restart() {}
    // From the first to the last picture written (audio frame without video), 90 kHz.
    virtual std::int64_t playTicks() const = 0;
    // Whether the stream goes into the file.
    virtual bool carries(const TsStream&) const { return true; }
};
