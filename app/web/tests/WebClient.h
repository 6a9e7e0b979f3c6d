#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpSocket>
#include <QTest>

// A plain HTTP/1.1 client over one socket, from a source address of the test's choice: a browser
// on this machine (127.0.0.1) or on the LAN (another loopback address). Bytes as sent and as
// received, so a test sees exactly what a browser would get. It waits with the event loop
// running, since the server runs in the test's thread.
struct WebAnswer
{
    int status = 0; // 0: the server closed the connection without an answer
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
};

class WebClient
{
public:
    WebClient(const QString& server, quint16 port, const QString& from = "127.0.0.1")
        : m_server(server), m_port(port), m_from(from)
    {
    }

    // Connects; false when the server closed the connection at once.
    bool connect()
    {
        m_socket.abort();
        m_buffer.clear();
        m_socket.bind(QHostAddress(m_from));
        m_socket.connectToHost(m_server, m_port);
        return QTest::qWaitFor(
            [this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }

    WebAnswer request(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                      QList<QPair<QByteArray, QByteArray>> headers = {})
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState && !connect())
            return {};
        QByteArray text = method + ' ' + path + " HTTP/1.1\r\n";
        if (!hasHeader(headers, "Host"))
            text += "Host: " + m_server.toLatin1() + ':' + QByteArray::number(m_port) + "\r\n";
        for (const auto& [name, value] : headers)
            text += name + ": " + value + "\r\n";
        if (!cookie.isEmpty())
            text += "Cookie: " + cookie + "\r\n";
        if (!body.isEmpty() || method == "POST")
            text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        text += "\r\n" + body;
        m_socket.write(text);
        return read();
    }

    // What arrived until `wanted` did, the server closed, or the time ran out.
    QByteArray readUntil(const QByteArray& wanted, int timeoutMs = 10000)
    {
        // Timing out is an answer too: what came so far.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                m_buffer += m_socket.readAll();
                return m_buffer.contains(wanted) ||
                       m_socket.state() != QAbstractSocket::ConnectedState;
            },
            timeoutMs));
        m_buffer += m_socket.readAll();
        return m_buffer;
    }

    QTcpSocket& socket() { return m_socket; }

    // Sent with every request once set (the session cookie's name=value).
    QByteArray cookie;

private:
    static bool hasHeader(const QList<QPair<QByteArray, QByteArray>>& headers,
                          const QByteArray& name)
    {
        for (const auto& header : headers)
            if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    WebAnswer read()
    {
        WebAnswer answer;
        const int end = [this] {
            readUntil("\r\n\r\n");
            return int(m_buffer.indexOf("\r\n\r\n"));
        }();
        if (end < 0)
            return answer;
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        answer.status = lines.first().split(' ').value(1).toInt();
        for (const QByteArray& line : lines.mid(1)) {
            const int colon = int(line.indexOf(':'));
            answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        m_buffer.remove(0, end + 4);
        const QByteArray length = answer.header("Content-Length");
        if (length.isEmpty()) { // a stream: what came so far
            answer.body = m_buffer;
            return answer;
        }
        const int size = length.toInt();
        static_cast<void>(QTest::qWaitFor(
            [&] {
                m_buffer += m_socket.readAll();
                return m_buffer.size() >= size ||
                       m_socket.state() != QAbstractSocket::ConnectedState;
            },
            10000));
        answer.body = m_buffer.left(size);
        m_buffer.remove(0, size);
        return answer;
    }

    QString m_server;
    quint16 m_port;
    QString m_from;
    QTcpSocket m_socket;
    QByteArray m_buffer;
};
