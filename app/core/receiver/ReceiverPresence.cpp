#include "ReceiverPresence.h"

#include "TevoxEngine/TevoxEngineTypes.h"

using namespace TevoxEngine10;

ReceiverPresence::ReceiverPresence(Steps steps, QObject* parent)
    : QObject(parent), m_steps(std::move(steps))
{
    connect(&m_timer, &QTimer::timeout, this, &ReceiverPresence::probe);
}

void ReceiverPresence::setIntervals(int awayMs, int connectedMs)
{
    m_awayMs = awayMs;
    m_connectedMs = connectedMs;
    if (m_timer.isActive())
        followState(m_state);
}

void ReceiverPresence::followState(int connectionState)
{
    m_state = connectionState;
    m_misses = 0;
    if (connectionState == Disconnected)
        m_timer.start(m_awayMs);
    else if (connectionState == Connected)
        m_timer.start(m_connectedMs);
    else
        m_timer.stop();
}

void ReceiverPresence::stop()
{
    m_timer.stop();
}

void ReceiverPresence::probe()
{
    const bool answered = m_steps.answers();
    if (m_state == Disconnected) {
        if (answered)
            m_steps.connect();
    } else if (m_state == Connected) {
        if (answered)
            m_misses = 0;
        else if (++m_misses >= MissesUntilGone)
            m_steps.lost();
    }
}
