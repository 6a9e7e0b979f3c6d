/*
 * Puts the HTTP/1.0 header in front of a finished body. answer() and fileAnswer() fill a Header
 * and leave the order of the lines to framed(), while notFound() writes its own text. The caller
 * passes the time, so every date in an answer derives from the receiver's clock.
 */
#include "TodayHttp.h"

#include <QLocale>

namespace {

QByteArray httpDate(const QDateTime& time)
{
    // The C locale keeps day and month names English on any host, and the time must be in UTC
    // because "GMT" is only literal text: 14:00 at UTC+2 becomes 12:00:00 GMT.
    return QLocale::c().toString(time.toUTC(), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1();
}

struct Header
{
    QByteArray status = "200 OK";
    QByteArray contentType;
    QByteArray cacheLine = "Cache-Control: no-cache";
    QByteArray extraLine; // after Server
};

QByteArray framed(const Header& header, const QByteArray& body, const QDateTime& now)
{
    const QByteArray date = httpDate(now);
    QByteArray out = "HTTP/1.0 " + header.status + "\r\nContent-Type: " + header.contentType +
                     "\r\n" + header.cacheLine + "\r\nServer: nhttpd/3.6.0 (yhttpd_core/1.3.2)\r\n";
    if (!header.extraLine.isEmpty())
        out += header.extraLine + "\r\n";
    out += "Date: " + date + "\r\nConnection: close\r\n";
    if (!body.isEmpty()) {
        // The size counts bytes, so bodies must arrive already encoded: "ü" in UTF-8 counts as 2.
        out += "Last-Modified: " + date + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n";
    }
    return out + "\r\n" + body;
}

} // namespace

namespace TodayHttp {

QByteArray answer(const char* contentType, const QByteArray& body, const QDateTime& now)
{
    Header header;
    header.contentType = contentType;
    return framed(header, body, now);
}

QByteArray fileAnswer(const QByteArray& body, const QDateTime& now)
{
    Header header;
    header.contentType = Plain;
    header.cacheLine = "Expires: " + httpDate(now.addDays(1));
    header.extraLine = "Accept-Ranges: bytes";
    return framed(header, body, now);
}

QByteArray notFound(const QDateTime& now)
{
    // The dispatcher's final error page: no body, but a length.
    const QByteArray date = httpDate(now);
    // Written out by hand because framed() leaves Content-Length away for an empty body.
    return "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nCache-Control: no-cache\r\n"
           "Server: nhttpd/3.6.0 (yhttpd_core/1.3.2)\r\nDate: " +
           date + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
}

} // namespace TodayHttp
