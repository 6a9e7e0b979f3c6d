#pragma once

#include "MediaUnit.h"
#include "StreamFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where a capture writes: a program stream in parts, or elementary streams. Files are created
// before the capture starts, so a name in the way fails the start.
class CaptureOutput
{
public:
    virtual ~CaptureOutput() = default;

    // Creates the first files; throws ComError.
    virtual void create() = 0;
    // The recorded streams, known once the first units arrived; video first, then audio.
    virtual void begin(const QList<StreamFormat>& streams) = 0;
    // A stream whose first frame (coming next) lies `lateTicks` after the recording's start.
    virtual void addStream(const StreamFormat& stream, std::int64_t lateTicks) = 0;
    virtual void write(const MediaUnit& unit) = 0;
    // Each second: buffered bytes go to the system.
    virtual void flush() = 0;
    virtual void finish() = 0;

    // Nothing more can be written (every file failed).
    virtual bool failed() const = 0;
    virtual qint64 bytesWritten() const = 0;
    // The files on disk, in order; those removed for want of data are not among them.
    virtual QStringList files() const = 0;
    virtual QString stateText() const = 0;
};
