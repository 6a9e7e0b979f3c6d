#pragma once

#include "TevoxPlatformExport.h"

#include <QDateTime>

#include <memory>

// Setting the PC's local date and time; tests replace it so they never touch the real clock.
class TEVOXPLATFORM_EXPORT SystemClock
{
public:
    virtual ~SystemClock() = default;

    // Returns false when the system refuses (no right to set the clock).
    virtual bool setLocalDateTime(const QDateTime& localDateTime) = 0;

    static SystemClock& instance();
    static void setInstance(std::unique_ptr<SystemClock> clock);
};
