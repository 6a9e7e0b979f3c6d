/*
 * Serves a fixed table of bodies over HTTP to the code under test. The constructor starts the
 * thread and waits until run has tried to listen; run then takes one connection at a time, notes
 * its request line and answers it, until the destructor sets m_stop. The noted lines are read from
 * other threads too, so m_mutex guards them.
 */
#pragma once

#include "LoopbackServer.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

// A web server on its own thread that answers each request by its path, as today's firmware
// frames its answers (HTTP/1.0, closed after the answer), and keeps the request lines in order.
// A path it has no answer for gets the firmware's 404.
class PathAnswerer : public QThread
{
public:
    PathAnswerer(const QString& address, quint16 port, QHash<QByteArray, QByteArray> bodies)
        : m_address(address), m_port(port), m_bodies(std::move(bodies))
    {
        start();
        // Without this wait, isListening could be asked before listen was tried.
        m_ready.acquire();
    }

    ~PathAnswerer() override
    {
        m_stop = true;
        // The thread uses the members, so it must have ended before they go.
        wait();
    }

    bool isListening() const { return m_listening; }

    QList<QByteArray> requestLines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requestLines;
    }

protected:
    void run() override
    {
        QTcpServer server;
        m_listening = server.listen(QHostAddress(m_address), m_port);
        m_ready.release();
        while (m_listening && !m_stop) {
            // The short timeout lets the loop look at m_stop about every 50 ms while no client
            // comes.
            if (server.waitForNewConnection(50))
                answer(server.nextPendingConnection());
        }
    }

private:
    void answer(QTcpSocket* client)
    {
        const QByteArray request = readRequest(client);
        const QByteArray requestLine = request.left(request.indexOf("\r\n"));
        {
            QMutexLocker lock(&m_mutex);
            m_requestLines << requestLine;
        }
        // "GET /control/info?version HTTP/1.1" gives "/control/info?version", so the table's keys
        // include the query. value(1) gives an empty path for a line without blanks.
        const auto body = m_bodies.constFind(requestLine.split(' ').value(1));
        answerAndClose(client, body == m_bodies.cend()
                                   ? QByteArray("HTTP/1.0 404 Not Found\r\nContent-Type: "
                                                "text/html\r\nContent-Length: 0\r\n\r\n")
                                   : "HTTP/1.0 200 OK\r\nContent-Type: text/plain; "
                                     "charset=UTF-8\r\nConnection: close\r\nContent-Length: " +
                                         QByteArray::number(body->size()) + "\r\n\r\n" + *body);
        delete client;
    }

    QString m_address;
    quint16 m_port;
    QHash<QByteArray, QByteArray> m_bodies;
    std::atomic<bool> m_listening = false;
    std::atomic<bool> m_stop = false;
    QSemaphore m_ready;
    mutable QMutex m_mutex;
    QList<QByteArray> m_requestLines;
};
