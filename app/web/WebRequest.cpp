/*
 * Finds headers and cookies by a linear search in which the first match wins.
 */
#include "WebRequest.h"

QByteArray WebRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray WebRequest::cookie(const QByteArray& name) const
{
    for (const QByteArray& cookie : header("Cookie").split(';')) {
        const QByteArray trimmed = cookie.trimmed();
        // With the '=' in the comparison, a search for "a" does not find "ab=1".
        if (trimmed.startsWith(name + '='))
            return trimmed.mid(name.size() + 1);
    }
    return {};
}
