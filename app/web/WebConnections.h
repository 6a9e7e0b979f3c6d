#pragma once

#include <QTcpServer>

class QTcpSocket;

// The web server's listening socket, with bounds a client cannot push: so many connections at
// once (more are closed at once), so much unread request per connection (the socket stops
// reading; a request that does not fit never completes), and an idle connection closed after a
// while. Live-update streams send nothing after their request and are exempt from the idle limit.
class WebConnections : public QTcpServer
{
    Q_OBJECT

public:
    static constexpr int MostConnections = 32;
    static constexpr qint64 ReadBufferBytes = 64 * 1024;
    static constexpr int IdleMs = 30000;

    explicit WebConnections(QObject* parent = nullptr);

    int openConnections() const { return m_open; }
    void keepOpen(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr handle) override;

private:
    int m_open = 0;
};
