#pragma once

#include <QString>

#include <curl/curl.h>

// Users read German: why a request to the receiver failed, in short, the technical detail in
// brackets ("Verbindung abgelehnt (ECONNREFUSED)", "Seite nicht vorhanden (HTTP 404)").
namespace HttpErrorText {

// A transfer that failed: libcurl's result, the system error number it saw (0: none) and its
// own explanation.
QString requestFailed(CURLcode result, long systemError, const QString& detail);

// An answer with a status other than 200.
QString unexpectedStatus(long status);

} // namespace HttpErrorText
