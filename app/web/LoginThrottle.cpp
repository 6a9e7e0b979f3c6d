/*
 * Counts wrong passwords per address and turns the count into a wait that runs from the last miss.
 * A caller asks waitMs() before trying a password, then reports the outcome through failed() or
 * succeeded(), which forgets the address.
 */
#include "LoginThrottle.h"

#include <algorithm>

LoginThrottle::LoginThrottle()
{
    m_clock.start();
}

qint64 LoginThrottle::waitAfter(int misses)
{
    if (misses < FreeAttempts)
        return 0;
    // The fifth miss gives 30 s, the sixth 60 s, the ninth 480 s; the tenth would give 960 s and
    // is cut to 900 s.
    const int doublings = std::min(misses - FreeAttempts, 10);
    return std::min(FirstWaitMs << doublings, LongestWaitMs);
}

qint64 LoginThrottle::waitMs(const QHostAddress& peer) const
{
    const auto found = m_misses.constFind(peer);
    if (found == m_misses.cend())
        return 0;
    const qint64 ready = found->lastMs + waitAfter(found->count);
    return std::max<qint64>(0, ready - m_clock.elapsed());
}

void LoginThrottle::failed(const QHostAddress& peer)
{
    // Only an address not yet in the table needs room, so a known one pushes nobody out.
    if (!m_misses.contains(peer) && m_misses.size() >= MostAddresses) {
        const auto oldest =
            std::min_element(m_misses.cbegin(), m_misses.cend(),
                             [](const Misses& a, const Misses& b) { return a.lastMs < b.lastMs; });
        m_misses.erase(oldest);
    }
    Misses& misses = m_misses[peer];
    ++misses.count;
    misses.lastMs = m_clock.elapsed();
}

void LoginThrottle::succeeded(const QHostAddress& peer)
{
    m_misses.remove(peer);
}
