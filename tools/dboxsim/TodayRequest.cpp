/*
 * Splits a GET target into function name and parameters, decoding only after the split so that an
 * escaped separator stays inside its value.
 */
#include "TodayRequest.h"

namespace {

QByteArray decoded(QByteArray text)
{
    return QByteArray::fromPercentEncoding(text.replace('+', ' '));
}

} // namespace

TodayRequest::TodayRequest(const QByteArray& target)
{
    const qsizetype questionMark = target.indexOf('?');
    const QByteArray path = decoded(questionMark < 0 ? target : target.left(questionMark));
    if (path.startsWith("/control/"))
        m_function = path.mid(9).toLower();
    if (questionMark < 0)
        return;
    for (const QByteArray& parameter : target.mid(questionMark + 1).split('&')) {
        if (parameter.isEmpty())
            continue;
        const qsizetype equals = parameter.indexOf('=');
        const QByteArray name = decoded(equals < 0 ? parameter : parameter.left(equals));
        if (equals >= 0)
            m_parameters.insert(name, decoded(parameter.mid(equals + 1)).trimmed());
        // The key is taken after a named value has gone in: "a=1&b" gives a = 1, "2" = a and "3" =
        // b.
        m_parameters.insert(QByteArray::number(m_parameters.size() + 1), name);
    }
}
