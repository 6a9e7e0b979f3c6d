/*
 * Accepts HTTP connections, gathers each request until its header is complete, and answers it once
 * after a set delay. m_requests holds the bytes of the connections still being read; a socket
 * missing there has been answered or is waiting for its answer. The answer's content comes from
 * the function given to the constructor.
 */
#include "ControlServer.h"

#include "Console.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qsizetype MaxRequestSize = 16 * 1024;
}

ControlServer::ControlServer(Answer answer, int delayMs)
    : m_answer(std::move(answer)), m_delayMs(delayMs)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ControlServer::accept);
}

bool ControlServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server.listen(address, port);
}

void ControlServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_requests.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_requests.remove(socket);
            socket->deleteLater();
        });
    }
}

void ControlServer::readRequest(QTcpSocket* socket)
{
    auto request = m_requests.find(socket);
    if (request == m_requests.end())
        return; // answered already; whatever follows is ignored
    *request += socket->readAll();
    // Checked over everything received so far, since a header may arrive in pieces. Bare line
    // feeds are accepted as well.
    qsizetype headEnd = request->indexOf("\r\n\r\n");
    if (headEnd < 0)
        headEnd = request->indexOf("\n\n");
    if (headEnd < 0) {
        // abort() emits disconnected at once, which removes this entry, so request must not be
        // used afterwards.
        if (request->size() > MaxRequestSize)
            socket->abort();
        return;
    }
    const QByteArray requestLine = request->left(request->indexOf('\n')).trimmed();
    m_requests.erase(request);
    printLine(QStringLiteral("request ") + QString::fromLatin1(requestLine));
    // The socket is the timer's context: if it is deleted during the delay, the answer is dropped
    // with it.
    QTimer::singleShot(m_delayMs, socket,
                       [this, socket, requestLine] { answer(socket, requestLine); });
}

void ControlServer::answer(QTcpSocket* socket, const QByteArray& requestLine)
{
    // Both receiver servers split the request line at its first and its last blank.
    const qsizetype first = requestLine.indexOf(' ');
    const qsizetype last = requestLine.lastIndexOf(' ');
    // "GET /a b HTTP/1.0" yields the target "/a b"; "GET /a" has a single blank and gets 400.
    if (first < 0 || last == first || !requestLine.startsWith("GET ")) {
        socket->write("HTTP/1.0 400 Bad Request\r\n\r\n");
    } else {
        socket->write(m_answer(requestLine.mid(first + 1, last - first - 1)));
    }
    // Closes only after the queued bytes are sent, and so marks the end of a body without a stated
    // length.
    socket->disconnectFromHost();
}
