/*
 * Classifies each packet of one PID by comparing its 4-bit continuity counter with that of the
 * payload packet before it.
 */
#include "ContinuityCheck.h"

ContinuityCheck::Result ContinuityCheck::check(TsPacket packet)
{
    if (!packet.hasPayload())
        return Result::NoPayload;
    const int counter = packet.continuityCounter();
    const bool announced = packet.discontinuity();
    const int last = m_last;
    m_last = counter;
    // The counter wraps: after 15, (15 + 1) & 0x0F expects 0. A negative last means there is
    // nothing to compare with yet.
    if (last < 0 || announced || counter == ((last + 1) & 0x0F)) {
        m_duplicateSeen = false;
        return Result::InSequence;
    }
    // Only one repeat passes: counters 5, 5, 5 give InSequence, Duplicate, Lost.
    if (counter == last && !m_duplicateSeen) {
        m_duplicateSeen = true;
        return Result::Duplicate;
    }
    m_duplicateSeen = false;
    return Result::Lost;
}
