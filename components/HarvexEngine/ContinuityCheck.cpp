#include "ContinuityCheck.h"

ContinuityCheck::Result ContinuityCheck::check(const std::uint8_t* packet)
{
    if (!(packet[3] & 0x10))
        return Result::NoPayload;
    const int counter = packet[3] & 0x0F;
    const bool announced = (packet[3] & 0x20) && packet[4] > 0 && (packet[5] & 0x80);
    const int last = m_last;
    m_last = counter;
    if (last < 0 || announced || counter == ((last + 1) & 0x0F)) {
        m_duplicateSeen = false;
        return Result::InSequence;
    }
    if (counter == last && !m_duplicateSeen) {
        m_duplicateSeen = true;
        return Result::Duplicate;
    }
    m_duplicateSeen = false;
    return Result::Lost;
}
