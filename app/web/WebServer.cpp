/*
 * Joins Qt's HTTP server to the API's decisions and the live streams. start checks the settings,
 * listens and binds; handleRequest then asks m_api for the caller, a refusal and an answer, in
 * that order, and sends what comes back. Requests for the event stream branch off before the
 * answer, since their socket stays open. What the two feeds signal goes on to m_streams.
 */
#include "WebServer.h"

#include "MessageFeed.h"
#include "StatusFeed.h"
#include "WebAccess.h"
#include "WebConnections.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QTcpSocket>
#include <QWebSocket>

using Status = WebReply::Status;

namespace {

// The request without its socket, as the API decides on it.
WebRequest webRequestOf(const QHttpServerRequest& request)
{
    return {request.method(), request.url().path(), request.headers(), request.body(),
            request.remoteAddress()};
}

} // namespace

WebServer::WebServer(StatusFeed& status, MessageFeed& messages, QObject* parent)
    : QAbstractHttpServer(parent), m_status(status), m_messages(messages),
      m_api({[this] { return m_status.report(StatusFeed::History::With); },
             [this] {
                 QJsonArray list;
                 for (const StatusMessage& message : m_messages.messages())
                     list.append(MessageFeed::toJson(message));
                 return list;
             },
             [this](const QByteArray& sessionId) { m_streams.closeSession(sessionId); }})
{
    connect(&status, &StatusFeed::updated, this,
            [this](const QJsonObject& report) { m_streams.send("status", report); });
    connect(&messages, &MessageFeed::added, this, [this](const StatusMessage& message) {
        m_streams.send("message", MessageFeed::toJson(message));
    });
    // The page uses no WebSocket; Qt's server would take one on any path, so each is closed.
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &WebServer::dropWebSockets);
}

QString WebServer::start(const WebSettings& settings)
{
    if (!settings.enabled)
        return {};
    // The hash is set before the address is checked, because that check asks m_api whether there
    // is a password.
    m_api.setPasswordHash(settings.passwordHash);
    const QString problem = WebAccess::listenProblem(settings.address, m_api.passwordSet());
    if (!problem.isEmpty())
        return problem;
    // Port 0 would make listen() take any free port, so it has to be caught before.
    if (settings.port == 0)
        return QStringLiteral("Webseite: Der Port (TevoxWebPort) ist keine Zahl von 1 bis 65535; "
                              "die Webseite ist aus.");
    auto* connections = new WebConnections(this);
    if (!connections->listen(QHostAddress(settings.address), settings.port)) {
        // Either text must keep %1 and %2 open, since the return below fills in address and port.
        // The first has no other marker. The second also has %3, so its own arg call puts %1 and
        // %2 back as themselves while the error takes the place of %3.
        const QString text =
            connections->serverError() == QAbstractSocket::AddressInUseError
                ? QStringLiteral(
                      "Webseite: Port %2 auf %1 ist schon belegt, wohl von einem anderen "
                      "Programm; die Webseite ist aus. Einen anderen Port wählt "
                      "„Tevox --set TevoxWebPort=…“.")
                : QStringLiteral("Webseite: Tevox kann nicht auf %1, Port %2 lauschen (%3); die "
                                 "Webseite ist aus.")
                      .arg(QStringLiteral("%1"), QStringLiteral("%2"), connections->errorString());
        // The text had to be built first, as it reads the error from this object.
        delete connections;
        return text.arg(settings.address).arg(settings.port);
    }
    bind(connections);
    m_connections = connections;
    return {};
}

quint16 WebServer::port() const
{
    // The QPointer turns null when the object is deleted, so the port then reads 0 as well.
    return m_connections ? m_connections->serverPort() : 0;
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const WebRequest webRequest = webRequestOf(request);
    WebApi::Caller caller = m_api.callerOf(webRequest);
    std::optional<WebReply> reply = m_api.refusal(webRequest, caller);
    if (!reply && webRequest.path == QLatin1String("/api/events") &&
        webRequest.method == WebRequest::Method::Get) {
        // No value means that the stream is open and its head is written, so nothing more may be
        // sent here. A refusal is sent below like any other reply.
        reply = openEvents(responder, socket, caller);
        if (!reply)
            return true;
    }
    if (!reply)
        reply = m_api.answer(webRequest, caller);
    reply->send(responder);
    // True tells Qt that the request is dealt with, so it does not go on to missingHandler.
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    WebReply::error(Status::NotFound, QStringLiteral("Nicht gefunden.")).send(responder);
}

std::optional<WebReply> WebServer::openEvents(QHttpServerResponder& responder, QTcpSocket* socket,
                                              const WebApi::Caller& caller)
{
    // Events do not pass through the API's own authorization check, so it is made here.
    if (!caller.authorized())
        return WebApi::notLoggedIn();
    if (m_streams.isFull())
        return WebReply::error(Status::ServiceUnavailable,
                               QStringLiteral("Zu viele offene Live-Verbindungen."));
    // From here on the status line is out, so each reason to refuse has to be checked above.
    WebReply::beginStream(responder, "text/event-stream");
    m_connections->keepOpen(socket);
    // A local caller may be authorized without a session; its stream is then entered with an empty
    // id.
    m_streams.add(socket, caller.session ? caller.session->id : QByteArray());
    return std::nullopt;
}

void WebServer::dropWebSockets()
{
    // Empties the whole queue, so several sockets waiting at one signal are all closed.
    while (hasPendingWebSocketConnections())
        nextPendingWebSocketConnection()->close(QWebSocketProtocol::CloseCodePolicyViolated);
}
