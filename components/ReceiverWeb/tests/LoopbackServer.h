#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

// A request's header, as far as the client sent it within 5 s.
inline QByteArray readRequest(QTcpSocket* client)
{
    QByteArray request;
    while (!request.contains("\r\n\r\n") && client->waitForReadyRead(5000))
        request += client->readAll();
    return request;
}

// Sends `answer` exactly as given and closes, as the receiver's web server does.
inline void answerAndClose(QTcpSocket* client, const QByteArray& answer)
{
    client->write(answer);
    while (client->bytesToWrite() > 0 && client->waitForBytesWritten(5000)) {
    }
    client->disconnectFromHost();
    if (client->state() != QAbstractSocket::UnconnectedState)
        client->waitForDisconnected(5000);
}

// A one-answer web server on its own thread (the client under test blocks the test's thread):
// accepts one connection, keeps the request, waits `holdMs` (or until destroyed), sends `answer`
// exactly as given and closes.
class LoopbackServer : public QThread
{
public:
    LoopbackServer(const QString& address, quint16 port, QByteArray answer, int holdMs = 0)
        : m_address(address), m_port(port), m_answer(std::move(answer)), m_holdMs(holdMs)
    {
        start();
        m_ready.acquire();
    }

    ~LoopbackServer() override
    {
        m_release.release();
        wait();
    }

    bool isListening() const { return m_listening; }

    // The request as received, once the client has its answer.
    QByteArray request()
    {
        wait(5000);
        return m_request;
    }

protected:
    void run() override
    {
        QTcpServer server;
        m_listening = server.listen(QHostAddress(m_address), m_port);
        m_ready.release();
        if (!m_listening || !server.waitForNewConnection(10000))
            return;
        QTcpSocket* client = server.nextPendingConnection();
        m_request = readRequest(client);
        if (m_release.tryAcquire(1, m_holdMs))
            return;
        answerAndClose(client, m_answer);
    }

private:
    QString m_address;
    quint16 m_port;
    QByteArray m_answer;
    int m_holdMs;
    QByteArray m_request;
    std::atomic<bool> m_listening = false;
    QSemaphore m_ready;
    QSemaphore m_release;
};
