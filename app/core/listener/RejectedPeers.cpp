/*
 * Keeps one entry per rejected address, holding the time since its last report and the rejections
 * not reported yet. A repeating timer turns due counts into report lines and runs only while
 * entries exist. An address that stays quiet for an interval is dropped, which keeps the table
 * from growing without end.
 */
#include "RejectedPeers.h"

RejectedPeers::RejectedPeers(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), m_interval(interval)
{
    // A few checks per interval keep each report close to its due time.
    m_flush.setInterval(interval / 4);
    connect(&m_flush, &QTimer::timeout, this, &RejectedPeers::reportDue);
}

void RejectedPeers::rejected(const QString& address)
{
    auto found = m_peers.find(address);
    if (found == m_peers.end()) {
        m_peers[address].lastReport.start();
        emit report(QStringLiteral("Verbindung von %1 abgewiesen: das ist nicht die eingestellte "
                                   "DBox.")
                        .arg(address));
    } else {
        ++found->unreported;
    }
    if (!m_flush.isActive())
        m_flush.start();
}

void RejectedPeers::reportDue()
{
    // With the default of one minute this check runs every 15 seconds, so a count is reported up
    // to about 15 seconds late.
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        Peer& peer = it.value();
        if (!peer.lastReport.hasExpired(m_interval.count())) {
            ++it;
        } else if (peer.unreported == 0) {
            // Quiet for a whole interval: the next rejection is news again.
            it = m_peers.erase(it);
        } else {
            emit report(QStringLiteral("Verbindungen von %1 abgewiesen (%2×)")
                            .arg(it.key())
                            .arg(peer.unreported));
            peer.unreported = 0;
            peer.lastReport.start();
            ++it;
        }
    }
    if (m_peers.isEmpty())
        m_flush.stop();
}
