/*
 * Builds replies and writes them to Qt's responder in the order HTTP needs: status line, headers,
 * body. A complete reply and a stream share the common headers, but only the complete one states a
 * length.
 */
#include "WebReply.h"

#include <QJsonDocument>

namespace {

void writeCommonHeaders(QHttpServerResponder& responder)
{
    responder.writeHeader("Content-Security-Policy",
                          "default-src 'self'; img-src 'self' data:; object-src 'none'; "
                          "base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("X-Frame-Options", "DENY");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    responder.writeHeader("Cache-Control", "no-store");
}

} // namespace

WebReply WebReply::json(const QJsonObject& object, Status status)
{
    return {status,
            "application/json; charset=utf-8",
            QJsonDocument(object).toJson(QJsonDocument::Compact),
            {}};
}

WebReply WebReply::error(Status status, const QString& text)
{
    return json({{"error", text}}, status);
}

void WebReply::send(QHttpServerResponder& responder) const
{
    responder.writeStatusLine(status);
    writeCommonHeaders(responder);
    responder.writeHeader("Content-Type", contentType);
    for (const auto& [name, value] : headers)
        responder.writeHeader(name, value);
    // The length counts the body's bytes, not its characters: an umlaut in UTF-8 counts as two.
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

void WebReply::beginStream(QHttpServerResponder& responder, const QByteArray& contentType)
{
    responder.writeStatusLine(Status::Ok);
    writeCommonHeaders(responder);
    responder.writeHeader("Content-Type", contentType);
    // In Server-Sent Events a line that starts with a colon is a comment, so this opens the body
    // without raising an event in the page.
    responder.writeBody(": Tevox\n\n");
}
