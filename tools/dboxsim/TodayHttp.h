#pragma once

#include <QByteArray>
#include <QDateTime>

// The framing of today's web server (nhttpd on yhttpd_core): HTTP/1.0, no keep-alive, its header
// lines in its own order; an empty body goes without Content-Length.
namespace TodayHttp {

inline constexpr char Plain[] = "text/plain";
inline constexpr char Utf8[] = "text/plain; charset=UTF-8";
inline constexpr char Xml[] = "text/xml; charset=UTF-8";

QByteArray answer(const char* contentType, const QByteArray& body, const QDateTime& now);
// A file sent as it is: Expires (a day on) instead of Cache-Control, and Accept-Ranges.
QByteArray fileAnswer(const QByteArray& body, const QDateTime& now);
// An unknown function.
QByteArray notFound(const QDateTime& now);

} // namespace TodayHttp
