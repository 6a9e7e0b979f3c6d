#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// The single-socket model of a TCP control: one object that either listens or holds the one
// accepted connection, never both.
class WinsockControl : public QObject
{
    Q_OBJECT

public:
    enum State : short
    {
        Closed = 0,
        Listening = 2,
        Connected = 7
    };

    explicit WinsockControl(QObject* parent = nullptr);
    ~WinsockControl() override;

    State state() const { return m_state; }
    void setLocalPort(long port) { m_localPort = port; }

    // Listens on every local address; false when the port is invalid or in use.
    bool listen();
    // Takes the connection announced by ConnectionRequest; the socket stops listening.
    void accept(long requestId);
    // Up to maxLength of the bytes arrived so far.
    QByteArray getData(qint64 maxLength);
    QHostAddress remoteHostAddress() const;
    void close();

signals:
    void ConnectionRequest(long requestId);
    void DataArrival(long bytesTotal);
    // The peer closed the connection (the socket is closed afterwards).
    void PeerClosed();
    void Error(const QString& description);

private:
    void onNewConnection();

    QTcpServer* m_server = nullptr;
    QTcpSocket* m_connection = nullptr;
    State m_state = Closed;
    long m_localPort = 0;
    long m_nextRequestId = 1;
};
