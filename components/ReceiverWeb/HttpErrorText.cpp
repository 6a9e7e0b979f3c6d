/*
 * Chooses the German wording for a failed request: one function for transfers that broke down, one
 * for answers with an unwanted HTTP status. Neither names the URL; HttpGetter puts it in front.
 */
#include "HttpErrorText.h"

#include "platform/SystemErrorText.h"

namespace HttpErrorText {

namespace {

QString transferText(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("keine Verbindung");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Rechnername unbekannt");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Zeitüberschreitung");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("ungültige Adresse");
    case CURLE_SEND_ERROR:
        return QStringLiteral("Fehler beim Senden");
    case CURLE_RECV_ERROR:
        return QStringLiteral("Fehler beim Empfangen");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Antwort unvollständig");
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("unverständliche Antwort");
    // HttpGetter's progress callback ends a transfer only when the caller has cancelled it, hence
    // this wording.
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("nicht mehr gebraucht");
    default:
        return QStringLiteral("Anfrage gescheitert");
    }
}

} // namespace

QString requestFailed(CURLcode result, long systemError)
{
    // The system's reason says more than libcurl's class of failure ("Verbindung abgelehnt").
    if (systemError != 0 && result == CURLE_COULDNT_CONNECT)
        return systemErrorText(int(systemError));
    // Also reached by a failed connect without a system error number, which then reads "keine
    // Verbindung".
    return transferText(result);
}

// Any status is accepted, and one without a wording of its own still shows its number: 503 gives
// "Fehler im Receiver (HTTP 503)", 302 gives "unerwartete Antwort (HTTP 302)".
QString unexpectedStatus(long status)
{
    QString text;
    if (status == 401 || status == 403)
        text = QStringLiteral("Zugriff verweigert");
    else if (status == 404)
        text = QStringLiteral("Seite nicht vorhanden");
    else if (status >= 500)
        text = QStringLiteral("Fehler im Receiver");
    else
        text = QStringLiteral("unerwartete Antwort");
    return QStringLiteral("%1 (HTTP %2)").arg(text).arg(status);
}

} // namespace HttpErrorText
