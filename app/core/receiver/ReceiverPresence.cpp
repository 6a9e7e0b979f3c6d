/*
 * Runs a timer whose interval follows the connection state, and turns each probe's answer into
 * connect() or lost(). The state changes only through followState(); a probe's result never sets
 * it.
 */
#include "ReceiverPresence.h"

#include "TevoxEngine/TevoxEngineTypes.h"
#include "components/ReceiverWeb/HostProbe.h"
#include "components/ReceiverWeb/ReceiverRequests.h"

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
    // Starts the timer anew with the new interval; this also drops a running probe and the misses
    // counted so far.
    if (m_timer.isActive())
        followState(m_state);
}

void ReceiverPresence::followState(int connectionState)
{
    m_state = connectionState;
    m_misses = 0;
    // An answer to a question asked in the old state must not be judged by the new one.
    dropProbe();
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
    dropProbe();
}

void ReceiverPresence::dropProbe()
{
    ReceiverRequests::instance().cancel(std::exchange(m_probe, 0));
}

void ReceiverPresence::probe()
{
    // A receiver slower than the interval is asked once at a time.
    if (m_probe != 0)
        return;
    // The address is fetched here and captured by value, so the worker uses a copy and never
    // touches this object.
    m_probe = ReceiverRequests::instance().run<bool>(
        this,
        [address = m_steps.address()](const ReceiverRequests::Cancelled&) {
            return HostProbe::instance().IsReachable(address);
        },
        [this](bool answered) {
            m_probe = 0;
            probed(answered);
        });
}

void ReceiverPresence::probed(bool answered)
{
    if (m_state == Disconnected) {
        if (answered)
            m_steps.connect();
    } else if (m_state == Connected) {
        // Only misses in a row count: miss, answer, miss stays at 1. After the second in a row,
        // each further one calls lost() again until followState() resets the count.
        if (answered)
            m_misses = 0;
        else if (++m_misses >= MissesUntilGone)
            m_steps.lost();
    }
}
