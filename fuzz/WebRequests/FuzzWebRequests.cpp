// The web API's requests after Qt's server has read them: the first byte chooses the caller (this
// machine by IPv4, IPv6 or IPv4 mapped into IPv6, or a LAN address) and whether a password is
// set; then requests, NUL between them, each written as HTTP (request line, headers, blank line,
// body), all to one API: a session the answers opened is named in later requests' headers by
// {session} and {csrf}. Besides the sanitizers: every answer is JSON or a page file, and
// without a password a LAN caller gets nothing.
#include "app/web/SiteFiles.h"
#include "app/web/WebApi.h"
#include "app/web/WebPassword.h"

#include <QJsonDocument>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

using Method = WebRequest::Method;

const QByteArray Password = "geheim";

QHostAddress peerOf(std::uint8_t flags)
{
    static const QHostAddress peers[] = {QHostAddress(QStringLiteral("127.0.0.1")),
                                         QHostAddress(QStringLiteral("::1")),
                                         QHostAddress(QStringLiteral("::ffff:127.0.0.1")),
                                         QHostAddress(QStringLiteral("192.168.1.20"))};
    return peers[flags & 3];
}

Method methodOf(const QByteArray& name)
{
    static const QPair<QByteArray, Method> methods[] = {
        {"GET", Method::Get},     {"PUT", Method::Put},         {"DELETE", Method::Delete},
        {"POST", Method::Post},   {"HEAD", Method::Head},       {"OPTIONS", Method::Options},
        {"PATCH", Method::Patch}, {"CONNECT", Method::Connect}, {"TRACE", Method::Trace}};
    for (const auto& [text, method] : methods)
        if (name == text)
            return method;
    return Method::Unknown;
}

// The session an answer opened: its cookie's id and its CSRF token.
struct OpenedSession
{
    QByteArray id;
    QByteArray csrfToken;
};

WebRequest requestOf(QByteArray text, const QHostAddress& peer, const OpenedSession& opened)
{
    text.replace("{session}", opened.id).replace("{csrf}", opened.csrfToken);
    WebRequest request;
    request.peer = peer;
    qsizetype headEnd = text.indexOf("\r\n\r\n");
    const qsizetype bodyStart = headEnd < 0 ? text.size() : headEnd + 4;
    if (headEnd < 0)
        headEnd = text.size();
    request.body = text.mid(bodyStart);
    const QList<QByteArray> lines = text.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = methodOf(requestLine.first());
    // As Qt's server makes the URL of the request's target.
    if (requestLine.size() > 1)
        request.path = QUrl::fromEncoded(requestLine[1]).path();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
    }
    return request;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void takeSession(const WebReply& reply, OpenedSession& opened)
{
    for (const auto& [name, value] : reply.headers) {
        const QByteArray prefix = QByteArray(WebApi::SessionCookie) + '=';
        if (name == "Set-Cookie" && value.startsWith(prefix))
            opened.id = value.mid(prefix.size()).split(';').first();
    }
    const QJsonValue token = QJsonDocument::fromJson(reply.body)["csrfToken"];
    if (token.isString())
        opened.csrfToken = token.toString().toLatin1();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // One iteration: a login is tried at every input; the count travels with the hash.
    static const QString passwordHash = WebPassword::hash(QString::fromLatin1(Password), 1);
    // The page's files are compiled in: without them their paths would go untried.
    static const bool siteFound = SiteFiles::find(QStringLiteral("/")).has_value();
    check(siteFound);
    const std::uint8_t flags = data[0];
    const bool passwordSet = flags & 4;
    const QHostAddress peer = peerOf(flags);
    const bool fromLan = (flags & 3) == 3;

    WebApi api({[] {
                    return QJsonObject{{"receiver", QJsonObject{{"name", "dbox"}}}};
                },
                [] {
                    return QJsonArray{QJsonObject{{"text", "Aufnahme beendet."}}};
                },
                [](const QByteArray& sessionId) { check(!sessionId.isEmpty()); }});
    if (passwordSet)
        api.setPasswordHash(passwordHash);
    OpenedSession opened;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    for (const QByteArray& text : input.split('\0')) {
        const WebRequest request = requestOf(text, peer, opened);
        WebApi::Caller caller = api.callerOf(request);
        std::optional<WebReply> reply = api.refusal(request, caller);
        check(reply || !fromLan || passwordSet);
        if (!reply)
            reply = api.answer(request, caller);
        check(!reply->contentType.isEmpty());
        if (reply->contentType.startsWith("application/json"))
            check(QJsonDocument::fromJson(reply->body).isObject());
        takeSession(*reply, opened);
    }
    return 0;
}
