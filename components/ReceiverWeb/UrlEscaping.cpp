#include "UrlEscaping.h"

namespace {

bool mayStandInUrl(char c)
{
    // Unreserved characters, the delimiters a URL may carry, and '%' of existing escapes.
    // '#' is not among them: a receiver path never has a fragment, and a raw '#' would cut it off.
    static const QByteArray delimiters = ":/?[]@!$&'()*+,;=%-._~";
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && delimiters.contains(c));
}

} // namespace

QByteArray escapeUrl(const QString& url)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    QByteArray escaped;
    for (const char c : url.toUtf8()) {
        if (mayStandInUrl(c)) {
            escaped += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            escaped += '%';
            escaped += hexDigits[byte >> 4];
            escaped += hexDigits[byte & 0x0F];
        }
    }
    return escaped;
}
