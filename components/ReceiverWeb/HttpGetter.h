#pragma once

#include "ReceiverWebExport.h"

#include "ZedBasicObjects/ComError.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

// Fetches pages from the receiver's HTTP control interface. Calls block until the answer is
// complete, a time-out ends them or they are cancelled: they are made on ReceiverRequests'
// worker, never on the UI thread.
class RECEIVERWEB_EXPORT HttpGetter
{
public:
    static constexpr const char* ClassId = "74303721-7528-4CB5-B58A-6291F0DC57CA";
    static constexpr const char* InterfaceId = "C8F969D0-D87D-4F39-A45D-627545A6FA8F";

    static constexpr std::int32_t ConnectTimeoutMs = 2000;
    static constexpr std::int32_t DefaultRequestTimeoutMs = 5000;
    static constexpr qsizetype MaxBodySize = 1024 * 1024;

    // ComError numbers (vbObjectError + 513 ...).
    static constexpr long ErrRequestFailed =
        ObjectErrorBase + 513;                                   // refused, time-out, broken answer
    static constexpr long ErrHttpStatus = ObjectErrorBase + 514; // an answer other than 200 OK
    static constexpr long ErrBodyTooLarge = ObjectErrorBase + 515; // a body over MaxBodySize

    // The one instance of the process, created on first use.
    static HttpGetter& instance();

    // The whole body of the answer to `url`, line ends included, decoded from the ANSI code page.
    // An answer without any HTTP header (old firmware) is the body as it stands; a second header
    // at the start of the body (old firmware's answer to an unknown EPG event) is dropped with
    // the first; a receiver that
    // closes without sending a byte gives an empty text. `timeoutMs` bounds the whole request;
    // 0 (or less) means DefaultRequestTimeoutMs. Setting `cancelled` ends the request within about
    // a second. Throws ComError when the request fails or is cancelled.
    QString GetPage(const QString& url, std::int32_t timeoutMs = 0,
                    const std::atomic_bool* cancelled = nullptr);
    // The same body as bytes, for answers in UTF-8 (today's firmware).
    QByteArray GetBytes(const QString& url, std::int32_t timeoutMs = 0,
                        const std::atomic_bool* cancelled = nullptr);

    HttpGetter(const HttpGetter&) = delete;
    HttpGetter& operator=(const HttpGetter&) = delete;

private:
    HttpGetter();
    ~HttpGetter();
};

// The error result of an answer other than 200 OK (HttpGetter::ErrHttpStatus), with its status:
// some answers are expected of some receivers.
class HttpStatusError : public ComError
{
public:
    HttpStatusError(long status, const QString& description)
        : ComError(HttpGetter::ErrHttpStatus, description), m_status(status)
    {
    }

    long status() const { return m_status; }

private:
    long m_status;
};
