#pragma once

#include "EventStreams.h"
#include "WebApi.h"
#include "WebConnections.h"
#include "WebSettings.h"

#include <QAbstractHttpServer>
#include <QPointer>

class MessageFeed;
class StatusFeed;

// The web page's server (Qt HTTP Server): the page's files, the JSON API under /api/ and its
// live updates as Server-Sent Events. What each request gets, WebApi decides.
class WebServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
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
    // Opens the live-update stream on `responder`; the refusal when it may not.
    std::optional<WebReply> openEvents(QHttpServerResponder& responder, QTcpSocket* socket,
                                       const WebApi::Caller& caller);
    void dropWebSockets();

    StatusFeed& m_status;
    MessageFeed& m_messages;
    QPointer<WebConnections> m_connections;
    WebApi m_api;
    EventStreams m_streams;
};
