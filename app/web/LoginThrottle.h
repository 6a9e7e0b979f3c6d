#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>

// Slows a password guesser down: after a few wrong passwords from one address, that address
// waits before it may try again, longer with each further miss. Bounded: the table forgets the
// oldest address first.
class LoginThrottle
{
public:
    static constexpr int FreeAttempts = 5;
    static constexpr qint64 FirstWaitMs = 30000;
    static constexpr qint64 LongestWaitMs = 15 * 60 * 1000;
    static constexpr int MostAddresses = 1024;

    LoginThrottle();

    // How long `peer` must wait before its next attempt; 0 when it may try now.
    qint64 waitMs(const QHostAddress& peer) const;
    void failed(const QHostAddress& peer);
    void succeeded(const QHostAddress& peer);

private:
    struct Misses
    {
        int count = 0;
        qint64 lastMs = 0;
    };
    static qint64 waitAfter(int misses);

    QHash<QHostAddress, Misses> m_misses;
    QElapsedTimer m_clock;
};
