/*
 * Keeps the sessions in one hash keyed by id and times them on one clock that the constructor
 * starts. Opening and finding both drop lapsed entries first, so a lapsed session is neither
 * handed out nor takes a place from a live one.
 */
#include "WebSessions.h"

#include "RandomBytes.h"

#include <algorithm>

namespace {

constexpr int TokenBytes = 32;

QByteArray newToken()
{
    return randomBytes(TokenBytes).toHex();
}

} // namespace

WebSessions::WebSessions()
{
    m_clock.start();
}

const WebSessions::Session& WebSessions::open()
{
    dropLapsed();
    if (m_sessions.size() >= MostSessions) {
        const auto oldest = std::min_element(
            m_sessions.cbegin(), m_sessions.cend(),
            [](const Session& a, const Session& b) { return a.lastUsedMs < b.lastUsedMs; });
        m_sessions.erase(oldest);
    }
    Session session{newToken(), newToken(), m_clock.elapsed()};
    // The reference points into the hash, so it holds only until the hash next changes.
    return *m_sessions.insert(session.id, session);
}

const WebSessions::Session* WebSessions::find(const QByteArray& id)
{
    dropLapsed();
    const auto found = m_sessions.find(id);
    if (id.isEmpty() || found == m_sessions.end())
        return nullptr;
    found->lastUsedMs = m_clock.elapsed();
    return &*found;
}

void WebSessions::close(const QByteArray& id)
{
    m_sessions.remove(id);
}

void WebSessions::dropLapsed()
{
    const qint64 now = m_clock.elapsed();
    m_sessions.removeIf(
        [now](const auto& entry) { return now - entry.value().lastUsedMs > IdleMs; });
}
