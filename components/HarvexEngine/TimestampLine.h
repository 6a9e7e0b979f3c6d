#pragma once

#include <cstdint>
#include <optional>

// Turns the 33-bit timestamps of one PID into a line that only goes forward: it unwraps them
// (the receiver's clock wraps every 26.5 hours), measures them from the recording's origin (shared
// by all PIDs, so they stay in sync), and re-anchors after a jump of the broadcaster's clock, so a
// recording never stops at such a jump. A unit that repeats or steps back a little is refused.
class TimestampLine
{
public:
    explicit TimestampLine(std::optional<std::int64_t>& origin) : m_origin(origin) {}

    // pts and dts in, placed values out; false: drop the unit.
    bool place(std::int64_t& pts, std::int64_t& dts);

private:
    std::optional<std::int64_t>& m_origin;
    std::optional<std::int64_t> m_lastIn; // unwrapped
    std::int64_t m_offset = 0;
    std::int64_t m_lastOut = 0;
    std::int64_t m_step = 0;
};
