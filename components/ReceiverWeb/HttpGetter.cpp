#include "HttpGetter.h"

#include "HttpErrorText.h"
#include "UrlEscaping.h"
#include "ZedBasicObjects/ComError.h"
#include "platform/CodePage.h"

#include <curl/curl.h>

#include <QLoggingCategory>
#include <QRegularExpression>

#include <memory>

namespace {

Q_LOGGING_CATEGORY(receiverRequestLog, "tevox.receiver")

struct CurlEasyDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct BodyBuffer
{
    QByteArray bytes;
    bool tooLarge = false;
};

size_t appendToBody(char* data, size_t size, size_t count, void* userData)
{
    auto* body = static_cast<BodyBuffer*>(userData);
    const size_t length = size * count;
    if (body->bytes.size() + qsizetype(length) > HttpGetter::MaxBodySize) {
        body->tooLarge = true;
        return 0; // makes curl abort the transfer
    }
    body->bytes.append(data, qsizetype(length));
    return length;
}

// libcurl asks this while it waits (about once a second) and ends the transfer on non-zero.
int abortWhenCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool*>(cancelled)->load() ? 1 : 0;
}

// Old nhttpd answers a request it cannot serve (an unknown EPG event) by falling through into a
// second answer: its header arrives at the start of the body. The body is what follows it.
QByteArray withoutRepeatedHeader(const QByteArray& body)
{
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/1\\.[01] \\d{3} "));
    if (!statusLine.match(QString::fromLatin1(body.left(16))).hasMatch())
        return body;
    const qsizetype headerEnd = body.indexOf("\r\n\r\n");
    return headerEnd < 0 ? body : body.mid(headerEnd + 4);
}

} // namespace

HttpGetter& HttpGetter::instance()
{
    static HttpGetter getter;
    return getter;
}

HttpGetter::HttpGetter()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpGetter::~HttpGetter()
{
    curl_global_cleanup();
}

QString HttpGetter::GetPage(const QString& url, std::int32_t timeoutMs,
                            const std::atomic_bool* cancelled)
{
    return fromAnsi(GetBytes(url, timeoutMs, cancelled));
}

QByteArray HttpGetter::GetBytes(const QString& url, std::int32_t timeoutMs,
                                const std::atomic_bool* cancelled)
{
    const QByteArray escapedUrl = escapeUrl(url);
    CurlEasy curl(curl_easy_init());
    if (!curl)
        throw ComError(ErrRequestFailed,
                       QStringLiteral("%1: HTTP-Abruf nicht möglich (curl_easy_init)").arg(url));

    BodyBuffer body;
    char reason[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, escapedUrl.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
    // The receiver sits on the local network: a proxy from the environment would not reach it.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_HTTP09_ALLOWED, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                     long(timeoutMs > 0 ? timeoutMs : DefaultRequestTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    if (cancelled) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, cancelled);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode result = curl_easy_perform(handle);
    if (body.tooLarge) {
        throw ComError(ErrBodyTooLarge,
                       QStringLiteral("%1: Antwort größer als %2 Bytes").arg(url).arg(MaxBodySize));
    }
    if (result == CURLE_GOT_NOTHING)
        return {};
    if (result != CURLE_OK) {
        long systemError = 0;
        curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &systemError);
        const QString description =
            QStringLiteral("%1: %2").arg(url, HttpErrorText::requestFailed(result, systemError));
        // libcurl explains in English: that is for the log, never for the messages box.
        qCDebug(receiverRequestLog).noquote()
            << description << "– libcurl:"
            << (reason[0] ? QString::fromUtf8(reason)
                          : QString::fromUtf8(curl_easy_strerror(result)));
        throw ComError(ErrRequestFailed, description);
    }

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Status 0: an answer without any header, which old firmware sends for "/control/info".
    if (status != 0 && status != 200) {
        throw HttpStatusError(
            status, QStringLiteral("%1: %2").arg(url, HttpErrorText::unexpectedStatus(status)));
    }
    // Only behind a header of its own: a header-less answer is the body as it stands.
    return status == 0 ? body.bytes : withoutRepeatedHeader(body.bytes);
}
