/*
 * Places each unit by unwrapping its dts near the previous one, subtracting the shared origin and
 * adding this PID's own offset. Only a clock jump changes that offset, so later units follow on
 * from it.
 */
#include "TimestampLine.h"

namespace {

constexpr std::int64_t Wrap = std::int64_t{1} << 33;
constexpr std::int64_t Second = 90000;
constexpr std::int64_t MaxBackStep = Second; // more is a new clock, less a repeat
constexpr std::int64_t MaxForwardJump = 600 * Second;
constexpr std::int64_t OriginLead = Second; // keeps early units of other PIDs positive

// The value nearest to `near` that is congruent to `value` modulo 2^33.
std::int64_t unwrapNear(std::int64_t value, std::int64_t near)
{
    // With near at 2^33 - 100 and value 50, delta becomes 150, so the result runs on past the
    // wrap.
    std::int64_t delta = (value - near) % Wrap;
    if (delta < 0)
        delta += Wrap;
    if (delta >= Wrap / 2)
        delta -= Wrap;
    return near + delta;
}

} // namespace

bool TimestampLine::place(std::int64_t& pts, std::int64_t& dts)
{
    if (!m_origin)
        m_origin = dts - OriginLead;
    const std::int64_t in = unwrapNear(dts, m_lastIn.value_or(*m_origin + OriginLead));
    const std::int64_t ptsIn = unwrapNear(pts, in);
    const bool first = !m_lastIn;
    m_lastIn = in;

    std::int64_t out = in - *m_origin + m_offset;
    if (!first) {
        const std::int64_t advance = out - m_lastOut;
        if (advance < -MaxBackStep || advance > MaxForwardJump) {
            // With the last output 900000, step 3600 and out -5000000, the offset grows by 5903600
            // and the unit lands at 903600.
            m_offset += m_lastOut + (m_step > 0 ? m_step : 1) - out;
            out = in - *m_origin + m_offset;
        } else if (advance <= 0) {
            return false;
        } else if (advance <= MaxBackStep) {
            m_step = advance;
        }
    }
    m_lastOut = out;
    dts = out;
    pts = ptsIn - in + out;
    if (pts < dts)
        pts = dts;
    return true;
}
