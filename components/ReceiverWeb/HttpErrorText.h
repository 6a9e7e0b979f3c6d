#pragma once

#include <QString>

#include <curl/curl.h>

// Users read German: why a request to the receiver failed, in short, the system's or the HTTP
// detail in brackets ("Verbindung abgelehnt (ECONNREFUSED)", "Seite nicht vorhanden (HTTP 404)").
// libcurl's own English explanation is not part of it.
namespace HttpErrorText {

// A transfer that failed: libcurl's result and the system error number it saw (0: none).
QString requestFailed(CURLcode result, long systemError);

// An answer with a status other than 200.
QString unexpectedStatus(long status);

} // namespace HttpErrorText
