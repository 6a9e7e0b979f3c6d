#pragma once

#include <QString>
#include <QStringList>

// The files a capture writes, whatever their format. Files are created before the capture
// starts, so a name in the way fails the start.
class CaptureFiles
{
public:
    virtual ~CaptureFiles() = default;

    // Creates the first files; throws ComError.
    virtual void create() = 0;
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
