#pragma once

#include <QByteArray>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// An answer of the web server, with the headers every answer carries: nothing from another
// origin runs in the page or frames it, no type is guessed, no answer is cached.
struct WebReply
{
    using Status = QHttpServerResponder::StatusCode;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    Status status = Status::Ok;
    QByteArray contentType;
    QByteArray body;
    Headers headers;

    static WebReply json(const QJsonObject& object, Status status = Status::Ok);
    // {"error": text}, the text German as the program's.
    static WebReply error(Status status, const QString& text);

    void send(QHttpServerResponder& responder) const;
    // The status line and headers of a stream that stays open, without a length.
    static void beginStream(QHttpServerResponder& responder, const QByteArray& contentType);
};
