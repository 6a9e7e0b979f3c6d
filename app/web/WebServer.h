#pragma once

#include "EventStreams.h"
#include "LoginThrottle.h"
#include "WebConnections.h"
#include "WebReply.h"
#include "WebSessions.h"
#include "WebSettings.h"

#include <QAbstractHttpServer>
#include <QPointer>

class MessageFeed;
class StatusFeed;

// The web page's server (Qt HTTP Server): the page's files, the JSON API under /api/ and its
// live updates as Server-Sent Events. Who may do what is decided here for every request:
// without a password only this machine is served; with one, other clients log in first; every
// changing request carries its session's CSRF token.
class WebServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // The API's requests are small: a login is a few dozen bytes.
    static constexpr qsizetype MostBodyBytes = 4096;
    static constexpr const char* SessionCookie = "tevox_session";

    WebServer(StatusFeed& status, MessageFeed& messages, QObject* parent = nullptr);

    // Listens as `settings` say. The reason, in German, when it will not or cannot; empty
    // when it listens or is switched off.
    QString start(const WebSettings& settings);
    // The port it listens on; 0 when it does not.
    quint16 port() const;
    const WebConnections* connections() const { return m_connections; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    // Who sent a request: this machine's browser, and the session its cookie names.
    struct Caller
    {
        bool thisMachine = false;
        const WebSessions::Session* session = nullptr;
        bool authorized() const { return thisMachine || session; }
    };

    // The reason a request is refused before its path is looked at; none when it may go on.
    std::optional<WebReply> refusal(const QHttpServerRequest& request, const Caller& caller) const;
    WebReply answer(const QHttpServerRequest& request, Caller& caller);
    WebReply api(const QHttpServerRequest& request, const QString& path, Caller& caller);
    WebReply session(Caller& caller);
    WebReply login(const QHttpServerRequest& request, Caller& caller);
    WebReply logout(Caller& caller);
    WebReply messages() const;
    // Opens the live-update stream on `responder`; the refusal when it may not.
    std::optional<WebReply> openEvents(QHttpServerResponder& responder, QTcpSocket* socket,
                                       const Caller& caller);
    Caller callerOf(const QHttpServerRequest& request);
    void dropWebSockets();

    StatusFeed& m_status;
    MessageFeed& m_messages;
    QPointer<WebConnections> m_connections;
    QString m_passwordHash;
    WebSessions m_sessions;
    LoginThrottle m_throttle;
    EventStreams m_streams;
};
