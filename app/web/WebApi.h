#pragma once

#include "LoginThrottle.h"
#include "WebReply.h"
#include "WebRequest.h"
#include "WebSessions.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <optional>

// The web server's decisions on each request, apart from its sockets: who may do what (without
// a password only this machine is served; with one, other clients log in first; every changing
// request carries its session's CSRF token), the JSON API under /api/ and the page's files.
class WebApi
{
public:
    // The API's requests are small: a login is a few dozen bytes.
    static constexpr qsizetype MostBodyBytes = 4096;
    static constexpr const char* SessionCookie = "tevox_session";

    // What the API reports, and whom a closed session concerns.
    struct Sources
    {
        std::function<QJsonObject()> status;
        std::function<QJsonArray()> messages;
        std::function<void(const QByteArray& sessionId)> sessionClosed;
    };

    // Who sent a request: this machine's browser, and the session its cookie names.
    struct Caller
    {
        bool thisMachine = false;
        const WebSessions::Session* session = nullptr;
        bool authorized() const { return thisMachine || session; }
    };

    explicit WebApi(Sources sources);

    // Empty: no password, only this machine is served.
    void setPasswordHash(const QString& hash) { m_passwordHash = hash; }
    bool passwordSet() const { return !m_passwordHash.isEmpty(); }

    Caller callerOf(const WebRequest& request);
    // The reason a request is refused before its path is looked at; none when it may go on.
    std::optional<WebReply> refusal(const WebRequest& request, const Caller& caller) const;
    // The answer to a request that was not refused.
    WebReply answer(const WebRequest& request, Caller& caller);
    static WebReply notLoggedIn();

private:
    WebReply api(const WebRequest& request, const QString& path, Caller& caller);
    WebReply session(Caller& caller);
    WebReply login(const WebRequest& request, Caller& caller);
    WebReply logout(Caller& caller);

    Sources m_sources;
    QString m_passwordHash;
    WebSessions m_sessions;
    LoginThrottle m_throttle;
};
