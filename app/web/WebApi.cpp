/*
 * Turns a request into a reply in three steps that the caller takes in order: callerOf finds the
 * peer and its session, refusal turns away what may not go on whatever its path, and answer hands
 * the rest to the API or the page's files. In the API a route table settles name and method first;
 * session and login are then open to callers not yet logged in, the other names to authorized
 * ones. Of the two POST routes, logout must carry the CSRF token, while login rests on its
 * Content-Type. These handlers change the Caller in place, so its session pointer keeps step with
 * m_sessions.
 */
#include "WebApi.h"

#include "SiteFiles.h"
#include "WebAccess.h"
#include "WebPassword.h"

#include <QJsonDocument>

#include <algorithm>

using Status = WebReply::Status;
using Method = WebRequest::Method;

namespace {

const QString ApiPrefix = QStringLiteral("/api/");

// An empty id makes the cookie that removes the browser's own: same name and path, no value,
// Max-Age=0. With an id no age is given, so the browser drops the cookie when its own session
// ends.
QPair<QByteArray, QByteArray> sessionCookie(const QByteArray& id)
{
    QByteArray cookie =
        QByteArray(WebApi::SessionCookie) + '=' + id + "; Path=/; HttpOnly; SameSite=Strict";
    if (id.isEmpty())
        cookie += "; Max-Age=0";
    return {"Set-Cookie", cookie};
}

// This machine's browser never needs to log out: it is let in without a password.
WebReply loggedIn(const WebSessions::Session& session, bool thisMachine)
{
    // The token goes in the body, where the page's script can read it and send it back as
    // X-CSRF-Token; the HttpOnly cookie with the id is out of the script's reach.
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

} // namespace

WebApi::WebApi(Sources sources) : m_sources(std::move(sources)) {}

WebReply WebApi::notLoggedIn()
{
    return WebReply::error(Status::Unauthorized, QStringLiteral("Bitte zuerst anmelden."));
}

WebApi::Caller WebApi::callerOf(const WebRequest& request)
{
    return {WebAccess::isThisMachine(request.peer), m_sessions.find(request.cookie(SessionCookie))};
}

std::optional<WebReply> WebApi::refusal(const WebRequest& request, const Caller& caller) const
{
    if (!caller.thisMachine && m_passwordHash.isEmpty())
        return WebReply::error(Status::Forbidden,
                               QStringLiteral("Ohne Kennwort ist die Webseite nur auf diesem "
                                              "Rechner erreichbar."));
    // Being local is enough to be authorized, so a local request without a session must also name
    // this machine in its Host header.
    if (caller.thisMachine && !caller.session &&
        !WebAccess::namesThisMachine(request.header("Host")))
        return WebReply::error(Status::Forbidden,
                               QStringLiteral("Die Webseite wird nur unter localhost oder "
                                              "127.0.0.1 geöffnet."));
    // Past this point a method is either GET or POST, so the API can tell them apart with one
    // flag.
    if (request.method != Method::Get && request.method != Method::Post)
        return WebReply::error(Status::MethodNotAllowed,
                               QStringLiteral("Diese Methode wird nicht unterstützt."));
    // The limit itself still passes: 4096 bytes go on, 4097 are refused.
    if (request.body.size() > MostBodyBytes)
        return WebReply::error(Status::PayloadTooLarge, QStringLiteral("Die Anfrage ist zu groß."));
    return std::nullopt;
}

WebReply WebApi::answer(const WebRequest& request, Caller& caller)
{
    // A path under the prefix stays with the API, so an unknown name there gets the API's own
    // error and is never looked up among the files.
    if (request.path.startsWith(ApiPrefix))
        return api(request, request.path, caller);
    if (request.method != Method::Get)
        return WebReply::error(Status::MethodNotAllowed,
                               QStringLiteral("Diese Methode wird nicht unterstützt."));
    // No login is asked for here: the page has to load before anyone can log in through it.
    const std::optional<SiteFiles::File> file = SiteFiles::find(request.path);
    if (!file)
        return WebReply::error(Status::NotFound, QStringLiteral("Nicht gefunden."));
    return {Status::Ok, file->contentType, file->content, {}};
}

WebReply WebApi::api(const WebRequest& request, const QString& path, Caller& caller)
{
    const QString name = path.mid(ApiPrefix.size());
    const bool post = request.method == Method::Post;
    struct Route
    {
        const char* name;
        bool post;
    };
    static constexpr Route routes[] = {{"session", false}, {"login", true},     {"logout", true},
                                       {"status", false},  {"messages", false}, {"events", false}};
    // The whole rest of the path must match: "/api/status" gives "status", while "/api/status/"
    // gives "status/" and is unknown.
    const auto route = std::find_if(std::begin(routes), std::end(routes), [&name](const Route& r) {
        return name == QLatin1String(r.name);
    });
    if (route == std::end(routes))
        return unknownApi(path);
    if (route->post != post)
        return WebReply::error(
            Status::MethodNotAllowed,
            QStringLiteral("%1 verlangt %2.").arg(path, route->post ? "POST" : "GET"));
    // These two come before the authorization check because they are how a caller gets its
    // session.
    if (name == QLatin1String("session"))
        return session(caller);
    if (name == QLatin1String("login"))
        return login(request, caller);
    if (!caller.authorized())
        return notLoggedIn();
    // A local caller without a session is authorized but fails here on a POST. So logout below can
    // use caller.session without a check of its own.
    if (post && (!caller.session || request.header("X-CSRF-Token") != caller.session->csrfToken))
        return WebReply::error(Status::Forbidden,
                               QStringLiteral("Das CSRF-Token fehlt oder stimmt nicht; bitte die "
                                              "Seite neu laden."));
    if (name == QLatin1String("logout"))
        return logout(caller);
    if (name == QLatin1String("status"))
        return WebReply::json(m_sources.status());
    if (name == QLatin1String("messages"))
        return WebReply::json({{"messages", m_sources.messages()}});
    // The events' stream opened before the request came here.
    return unknownApi(path);
}

WebReply WebApi::session(Caller& caller)
{
    // This machine's browser needs no password, but a session all the same: its CSRF token.
    if (caller.thisMachine && !caller.session)
        caller.session = &m_sessions.open();
    // Only callers from other machines can still be without a session here; they have to log in
    // first.
    if (!caller.session)
        return WebReply::json({{"loggedIn", false}, {"passwordSet", passwordSet()}});
    return loggedIn(*caller.session, caller.thisMachine);
}

WebReply WebApi::login(const WebRequest& request, Caller& caller)
{
    // A form of another site cannot send JSON without asking first, which this server never
    // allows.
    if (!request.header("Content-Type").startsWith("application/json"))
        return WebReply::error(Status::UnsupportedMediaType,
                               QStringLiteral("Die Anmeldung erwartet JSON."));
    if (m_passwordHash.isEmpty())
        return WebReply::error(Status::Conflict,
                               QStringLiteral("Es ist kein Kennwort gesetzt; die Webseite ist nur "
                                              "auf diesem Rechner erreichbar."));
    // The wait is asked before the password is looked at, so a throttled client costs no key
    // derivation. Milliseconds are rounded up to whole seconds, 1 to 1 s and 1500 to 2 s, so that
    // nobody is told to come back too early.
    if (const qint64 waitMs = m_throttle.waitMs(request.peer)) {
        const QByteArray seconds = QByteArray::number((waitMs + 999) / 1000);
        WebReply reply = WebReply::error(
            Status::TooManyRequests,
            QStringLiteral("Zu viele falsche Kennwörter; bitte in %1 s wieder versuchen.")
                .arg(QString::fromLatin1(seconds)));
        reply.headers.append({"Retry-After", seconds});
        return reply;
    }
    // A body that is not a JSON object gives an undefined value here, which is no string; it ends
    // as a bad request and does not count as a failed login.
    const QJsonValue password = QJsonDocument::fromJson(request.body)["password"];
    if (!password.isString())
        return WebReply::error(Status::BadRequest,
                               QStringLiteral("Die Anmeldung erwartet {\"password\": \"…\"}."));
    if (!WebPassword::matches(password.toString(), m_passwordHash)) {
        m_throttle.failed(request.peer);
        return WebReply::error(Status::Unauthorized, QStringLiteral("Das Kennwort stimmt nicht."));
    }
    m_throttle.succeeded(request.peer);
    // A new id at each login: one planted before it is worth nothing.
    if (caller.session)
        logout(caller);
    // The reply from logout is dropped along with its header that removes the cookie; loggedIn
    // sets the new one.
    caller.session = &m_sessions.open();
    return loggedIn(*caller.session, caller.thisMachine);
}

// Needs a caller with a session. The id is read from the session object itself, so both calls come
// before the pointer is cleared, and the callback still gets the id of an open session.
WebReply WebApi::logout(Caller& caller)
{
    m_sources.sessionClosed(caller.session->id);
    m_sessions.close(caller.session->id);
    caller.session = nullptr;
    WebReply reply = WebReply::json({{"loggedIn", false}});
    reply.headers.append(sessionCookie({}));
    return reply;
}
