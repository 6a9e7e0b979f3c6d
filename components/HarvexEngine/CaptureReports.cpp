/*
 * Passes a capture's reports on to the relay and slows down the states on the way. Messages, data
 * flow and the result pass straight through. state() keeps the newest text of a name and sends it
 * if the last one sent is a second old, so sendDueStates() has to be called regularly to deliver
 * what was held back.
 */
#include "CaptureReports.h"

#include "ReportRelay.h"

namespace {

constexpr qint64 StateInterval = 1000;

} // namespace

CaptureReports::CaptureReports(ReportRelay& relay) : m_relay(relay)
{
    m_clock.start();
}

void CaptureReports::message(const QString& text)
{
    m_relay.postMessage(text);
}

void CaptureReports::state(const QString& name, const QString& text)
{
    NameState& entry = m_states[name];
    entry.pending = text;
    if (!entry.everSent || m_clock.elapsed() - entry.sentAt >= StateInterval)
        send(name, entry);
}

void CaptureReports::sendDueStates()
{
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        if (m_clock.elapsed() - it->sentAt >= StateInterval)
            send(it.key(), *it);
    }
}

void CaptureReports::finalState(const QString& name, const QString& text)
{
    NameState& entry = m_states[name];
    entry.pending = text;
    send(name, entry);
}

void CaptureReports::dataFlow(bool flowing)
{
    m_relay.postDataFlow(flowing);
}

void CaptureReports::finished(const CaptureResult& result)
{
    m_relay.postFinished(result);
}

void CaptureReports::send(const QString& name, NameState& entry)
{
    // An unchanged text leaves sentAt alone too, so the next real change can go out at once.
    if (entry.everSent && entry.pending == entry.sent)
        return;
    entry.sent = entry.pending;
    entry.sentAt = m_clock.elapsed();
    entry.everSent = true;
    m_relay.postState(name, entry.sent);
}
