#include "WebServer.h"

#include "MessageFeed.h"
#include "SiteFiles.h"
#include "StatusFeed.h"
#include "WebAccess.h"
#include "WebConnections.h"
#include "WebPassword.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>

using Status = WebReply::Status;
using Method = QHttpServerRequest::Method;

namespace {

const QString ApiPrefix = QStringLiteral("/api/");

QByteArray headerValue(const QHttpServerRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray cookieValue(const QHttpServerRequest& request, const QByteArray& name)
{
    for (const QByteArray& cookie : headerValue(request, "Cookie").split(';')) {
        const QByteArray trimmed = cookie.trimmed();
        if (trimmed.startsWith(name + '='))
            return trimmed.mid(name.size() + 1);
    }
    return {};
}

QPair<QByteArray, QByteArray> sessionCookie(const QByteArray& id)
{
    QByteArray cookie =
        QByteArray(WebServer::SessionCookie) + '=' + id + "; Path=/; HttpOnly; SameSite=Strict";
    if (id.isEmpty())
        cookie += "; Max-Age=0";
    return {"Set-Cookie", cookie};
}

// This machine's browser never needs to log out: it is let in without a password.
WebReply loggedIn(const WebSessions::Session& session, bool thisMachine)
{
    WebReply reply = WebReply::json({{"loggedIn", true},
                                     {"thisMachine", thisMachine},
                                     {"csrfToken", QString::fromLatin1(session.csrfToken)}});
    reply.headers.append(sessionCookie(session.id));
    return reply;
}

WebReply unknownApi(const QString& path)
{
    return WebReply::error(Status::NotFound,
                           QStringLiteral("Unbekannte Schnittstelle: %1").arg(path));
}

WebReply notLoggedIn()
{
    return WebReply::error(Status::Unauthorized, QStringLiteral("Bitte zuerst anmelden."));
}

} // namespace

WebServer::WebServer(StatusFeed& status, MessageFeed& messages, QObject* parent)
    : QAbstractHttpServer(parent), m_status(status), m_messages(messages)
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
    m_passwordHash = settings.passwordHash;
    const QString problem = WebAccess::listenProblem(settings.address, !m_passwordHash.isEmpty());
    if (!problem.isEmpty())
        return problem;
    if (settings.port == 0)
        return QStringLiteral("Webseite: Der Port (TevoxWebPort) ist keine Zahl von 1 bis 65535; "
                              "die Webseite ist aus.");
    auto* connections = new WebConnections(this);
    if (!connections->listen(QHostAddress(settings.address), settings.port)) {
        const QString text =
            connections->serverError() == QAbstractSocket::AddressInUseError
                ? QStringLiteral(
                      "Webseite: Port %2 auf %1 ist schon belegt, wohl von einem anderen "
                      "Programm; die Webseite ist aus. Einen anderen Port wählt "
                      "„Tevox --set TevoxWebPort=…“.")
                : QStringLiteral("Webseite: Tevox kann nicht auf %1, Port %2 lauschen (%3); die "
                                 "Webseite ist aus.")
                      .arg(QStringLiteral("%1"), QStringLiteral("%2"), connections->errorString());
        delete connections;
        return text.arg(settings.address).arg(settings.port);
    }
    bind(connections);
    m_connections = connections;
    return {};
}

quint16 WebServer::port() const
{
    return m_connections ? m_connections->serverPort() : 0;
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    Caller caller = callerOf(request);
    std::optional<WebReply> reply = refusal(request, caller);
    if (!reply && request.url().path() == QLatin1String("/api/events") &&
        request.method() == Method::Get) {
        reply = openEvents(responder, socket, caller);
        if (!reply)
            return true;
    }
    if (!reply)
        reply = answer(request, caller);
    reply->send(responder);
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    WebReply::error(Status::NotFound, QStringLiteral("Nicht gefunden.")).send(responder);
}

WebServer::Caller WebServer::callerOf(const QHttpServerRequest& request)
{
    return {WebAccess::isThisMachine(request.remoteAddress()),
            m_sessions.find(cookieValue(request, SessionCookie))};
}

std::optional<WebReply> WebServer::refusal(const QHttpServerRequest& request,
                                           const Caller& caller) const
{
    if (!caller.thisMachine && m_passwordHash.isEmpty())
        return WebReply::error(Status::Forbidden,
                               QStringLiteral("Ohne Kennwort ist die Webseite nur auf diesem "
                                              "Rechner erreichbar."));
    if (caller.thisMachine && !caller.session &&
        !WebAccess::namesThisMachine(headerValue(request, "Host")))
        return WebReply::error(Status::Forbidden,
                               QStringLiteral("Die Webseite wird nur unter localhost oder "
                                              "127.0.0.1 geöffnet."));
    if (request.method() != Method::Get && request.method() != Method::Post)
        return WebReply::error(Status::MethodNotAllowed,
                               QStringLiteral("Diese Methode wird nicht unterstützt."));
    if (request.body().size() > MostBodyBytes)
        return WebReply::error(Status::PayloadTooLarge, QStringLiteral("Die Anfrage ist zu groß."));
    return std::nullopt;
}

WebReply WebServer::answer(const QHttpServerRequest& request, Caller& caller)
{
    const QString path = request.url().path();
    if (path.startsWith(ApiPrefix))
        return api(request, path, caller);
    if (request.method() != Method::Get)
        return WebReply::error(Status::MethodNotAllowed,
                               QStringLiteral("Diese Methode wird nicht unterstützt."));
    const std::optional<SiteFiles::File> file = SiteFiles::find(path);
    if (!file)
        return WebReply::error(Status::NotFound, QStringLiteral("Nicht gefunden."));
    return {Status::Ok, file->contentType, file->content, {}};
}

WebReply WebServer::api(const QHttpServerRequest& request, const QString& path, Caller& caller)
{
    const QString name = path.mid(ApiPrefix.size());
    const bool post = request.method() == Method::Post;
    struct Route
    {
        const char* name;
        bool post;
    };
    static constexpr Route routes[] = {{"session", false}, {"login", true},     {"logout", true},
                                       {"status", false},  {"messages", false}, {"events", false}};
    const auto route = std::find_if(std::begin(routes), std::end(routes), [&name](const Route& r) {
        return name == QLatin1String(r.name);
    });
    if (route == std::end(routes))
        return unknownApi(path);
    if (route->post != post)
        return WebReply::error(
            Status::MethodNotAllowed,
            QStringLiteral("%1 verlangt %2.").arg(path, route->post ? "POST" : "GET"));
    if (name == QLatin1String("session"))
        return session(caller);
    if (name == QLatin1String("login"))
        return login(request, caller);
    if (!caller.authorized())
        return notLoggedIn();
    if (post &&
        (!caller.session || headerValue(request, "X-CSRF-Token") != caller.session->csrfToken))
        return WebReply::error(Status::Forbidden,
                               QStringLiteral("Das CSRF-Token fehlt oder stimmt nicht; bitte die "
                                              "Seite neu laden."));
    if (name == QLatin1String("logout"))
        return logout(caller);
    if (name == QLatin1String("status"))
        return WebReply::json(m_status.report(StatusFeed::History::With));
    if (name == QLatin1String("messages"))
        return messages();
    // The events' stream opened before the request came here.
    return unknownApi(path);
}

WebReply WebServer::session(Caller& caller)
{
    // This machine's browser needs no password, but a session all the same: its CSRF token.
    if (caller.thisMachine && !caller.session)
        caller.session = &m_sessions.open();
    if (!caller.session)
        return WebReply::json({{"loggedIn", false}, {"passwordSet", !m_passwordHash.isEmpty()}});
    return loggedIn(*caller.session, caller.thisMachine);
}

WebReply WebServer::login(const QHttpServerRequest& request, Caller& caller)
{
    // A form of another site cannot send JSON without asking first, which this server never
    // allows.
    if (!headerValue(request, "Content-Type").startsWith("application/json"))
        return WebReply::error(Status::UnsupportedMediaType,
                               QStringLiteral("Die Anmeldung erwartet JSON."));
    if (m_passwordHash.isEmpty())
        return WebReply::error(Status::Conflict,
                               QStringLiteral("Es ist kein Kennwort gesetzt; die Webseite ist nur "
                                              "auf diesem Rechner erreichbar."));
    const QHostAddress peer = request.remoteAddress();
    if (const qint64 waitMs = m_throttle.waitMs(peer)) {
        const QByteArray seconds = QByteArray::number((waitMs + 999) / 1000);
        WebReply reply = WebReply::error(
            Status::TooManyRequests,
            QStringLiteral("Zu viele falsche Kennwörter; bitte in %1 s wieder versuchen.")
                .arg(QString::fromLatin1(seconds)));
        reply.headers.append({"Retry-After", seconds});
        return reply;
    }
    const QJsonValue password = QJsonDocument::fromJson(request.body())["password"];
    if (!password.isString())
        return WebReply::error(Status::BadRequest,
                               QStringLiteral("Die Anmeldung erwartet {\"password\": \"…\"}."));
    if (!WebPassword::matches(password.toString(), m_passwordHash)) {
        m_throttle.failed(peer);
        return WebReply::error(Status::Unauthorized, QStringLiteral("Das Kennwort stimmt nicht."));
    }
    m_throttle.succeeded(peer);
    // A new id at each login: one planted before it is worth nothing.
    if (caller.session)
        logout(caller);
    caller.session = &m_sessions.open();
    return loggedIn(*caller.session, caller.thisMachine);
}

WebReply WebServer::logout(Caller& caller)
{
    m_streams.closeSession(caller.session->id);
    m_sessions.close(caller.session->id);
    caller.session = nullptr;
    WebReply reply = WebReply::json({{"loggedIn", false}});
    reply.headers.append(sessionCookie({}));
    return reply;
}

WebReply WebServer::messages() const
{
    QJsonArray list;
    for (const StatusMessage& message : m_messages.messages())
        list.append(MessageFeed::toJson(message));
    return WebReply::json({{"messages", list}});
}

std::optional<WebReply> WebServer::openEvents(QHttpServerResponder& responder, QTcpSocket* socket,
                                              const Caller& caller)
{
    if (!caller.authorized())
        return notLoggedIn();
    if (m_streams.isFull())
        return WebReply::error(Status::ServiceUnavailable,
                               QStringLiteral("Zu viele offene Live-Verbindungen."));
    WebReply::beginStream(responder, "text/event-stream");
    m_connections->keepOpen(socket);
    m_streams.add(socket, caller.session ? caller.session->id : QByteArray());
    return std::nullopt;
}

void WebServer::dropWebSockets()
{
    while (hasPendingWebSocketConnections())
        nextPendingWebSocketConnection()->close(QWebSocketProtocol::CloseCodePolicyViolated);
}
