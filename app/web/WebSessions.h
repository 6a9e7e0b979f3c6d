#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>

// The web page's logged-in browsers: a random session id (the cookie) and a CSRF token of its
// own that every changing request must carry. Bounded: the least recently used goes first.
class WebSessions
{
public:
    static constexpr int MostSessions = 64;
    static constexpr qint64 IdleMs = 12LL * 60 * 60 * 1000;

    struct Session
    {
        QByteArray id;
        QByteArray csrfToken;
        qint64 lastUsedMs = 0;
    };

    WebSessions();

    const Session& open();
    // The session with that id, still in use; null when there is none or it lapsed.
    const Session* find(const QByteArray& id);
    void close(const QByteArray& id);

private:
    void dropLapsed();

    QHash<QByteArray, Session> m_sessions;
    QElapsedTimer m_clock;
};
