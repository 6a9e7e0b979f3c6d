#pragma once

#include <QByteArray>
#include <QMap>

// A GET target as today's web server reads it: the path and the parameters are split at "?",
// "&" and "=" before each name and value is decoded once ("%XX", "+" for a blank); values are
// trimmed. Every parameter also makes an entry "<n>" = <name>, n counting the entries so far
// plus one: a bare word that comes first is entry "1".
class TodayRequest
{
public:
    explicit TodayRequest(const QByteArray& target);

    // The function after "/control/", lower-cased; empty for other paths.
    const QByteArray& function() const { return m_function; }
    bool has(const QByteArray& name) const { return m_parameters.contains(name); }
    QByteArray value(const QByteArray& name) const { return m_parameters.value(name); }
    QByteArray first() const { return value("1"); }
    bool isEmpty() const { return m_parameters.isEmpty(); }

private:
    QByteArray m_function;
    QMap<QByteArray, QByteArray> m_parameters;
};
