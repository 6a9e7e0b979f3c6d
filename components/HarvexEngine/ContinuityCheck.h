#pragma once

#include "TsPacket.h"

// Continuity counter accounting of one PID: a packet repeated once is a legal duplicate, any other
// jump not announced by the discontinuity indicator means packets were lost.
class ContinuityCheck
{
public:
    enum class Result
    {
        InSequence,
        Duplicate,
        Lost,
        NoPayload
    };

    Result check(TsPacket packet);
    void restart() { m_last = -1; }

private:
    int m_last = -1;
    bool m_duplicateSeen = false;
};
