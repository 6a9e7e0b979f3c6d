#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QList>
#include <QPair>
#include <QString>

// A request as the web API decides on it: what Qt's server read off the socket, without the
// socket, so the decisions can be tried on any request (the fuzz target does).
struct WebRequest
{
    using Method = QHttpServerRequest::Method;

    Method method = Method::Get;
    // Decoded, as QUrl::path() gives it.
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer;

    // The first header of that name, in any case; empty when there is none.
    QByteArray header(const QByteArray& name) const;
    // The value of the cookie of that name in the Cookie header; empty when there is none.
    QByteArray cookie(const QByteArray& name) const;
};
