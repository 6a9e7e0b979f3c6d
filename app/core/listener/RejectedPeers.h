#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// Counts the connections turned away per address, so that a flood of strangers costs one
// message line per address and interval rather than one per connection.
class RejectedPeers : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultInterval = std::chrono::minutes(1);

    explicit RejectedPeers(std::chrono::milliseconds interval = DefaultInterval,
                           QObject* parent = nullptr);

    // The first rejection of an address is reported at once, later ones once the interval since
    // its last report has passed, with their count.
    void rejected(const QString& address);

signals:
    void report(const QString& line);

private:
    struct Peer
    {
        QElapsedTimer lastReport;
        int unreported = 0;
    };

    void reportDue();

    std::chrono::milliseconds m_interval;
    QHash<QString, Peer> m_peers;
    QTimer m_flush;
};
