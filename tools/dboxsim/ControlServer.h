#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// The receiver's HTTP control interface: reads one request per connection, prints its request
// line, answers after the chosen delay and closes, as the receiver's web servers do.
class ControlServer : public QObject
{
    Q_OBJECT

public:
    // The complete answer (header and body) to a GET of a target (path and query).
    using Answer = std::function<QByteArray(const QByteArray& target)>;

    ControlServer(Answer answer, int delayMs);

    bool listen(const QHostAddress& address, quint16 port);
    // Stops taking connections, as a receiver switched off: connecting is refused.
    void close() { m_server.close(); }
    QString errorString() const { return m_server.errorString(); }

private:
    void accept();
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& requestLine);

    Answer m_answer;
    int m_delayMs;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_requests;
};
