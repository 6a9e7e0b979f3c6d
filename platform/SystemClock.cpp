/*
 * Sets the machine's clock through one replaceable, program-wide object that is created on first
 * use.
 */
#include "SystemClock.h"

#include <ctime>

namespace {

class RealtimeClock : public SystemClock
{
public:
    bool setLocalDateTime(const QDateTime& localDateTime) override
    {
        timespec now{};
        // Already counted in UTC, so no zone offset is added; fractions of a second are dropped
        // and tv_nsec stays 0.
        now.tv_sec = static_cast<time_t>(localDateTime.toSecsSinceEpoch());
        return clock_settime(CLOCK_REALTIME, &now) == 0;
    }
};

std::unique_ptr<SystemClock>& current()
{
    static std::unique_ptr<SystemClock> clock = std::make_unique<RealtimeClock>();
    return clock;
}

} // namespace

SystemClock& SystemClock::instance()
{
    return *current();
}

void SystemClock::setInstance(std::unique_ptr<SystemClock> clock)
{
    current() = clock ? std::move(clock) : std::make_unique<RealtimeClock>();
}
