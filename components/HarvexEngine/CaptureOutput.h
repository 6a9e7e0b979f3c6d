#pragma once

#include "CaptureFiles.h"
#include "MediaUnit.h"
#include "StreamFormat.h"

#include <QList>

// Where a capture writes frames: a program stream in parts, or elementary streams.
class CaptureOutput : public CaptureFiles
{
public:
    // The recorded streams, known once the first units arrived; video first, then audio.
    virtual void begin(const QList<StreamFormat>& streams) = 0;
    // A stream whose first frame (coming next) lies `lateTicks` after the recording's start.
    virtual void addStream(const StreamFormat& stream, std::int64_t lateTicks) = 0;
    virtual void write(const MediaUnit& unit) = 0;
    // Removes the files created, before anything was written: the programme goes elsewhere.
    virtual void discard() = 0;
};
