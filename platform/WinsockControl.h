#pragma once

#include "TevoxPlatformExport.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QQueue>

class QTcpServer;
class QTcpSocket;

// The single-socket model of a TCP control: the program sees one object that is closed (0),
// listening (2) or holds the one accepted connection (7). Underneath, the listening socket stays
// open while a connection is held, so connections that arrive meanwhile wait in arrival order
// and are announced one at a time once the held connection is closed; none is refused or lost.
class TEVOXPLATFORM_EXPORT WinsockControl : public QObject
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

    State state() const;
    void setLocalPort(long port) { m_localPort = port; }
    long localPort() const { return m_localPort; }
    // Every local address unless set.
    void setLocalAddress(const QHostAddress& address) { m_localAddress = address; }

    // Listens on the local address; true at once when already listening on that address and port.
    // False when the port is invalid or cannot be opened (listenError() says why).
    bool listen();
    QAbstractSocket::SocketError listenError() const { return m_listenError; }
    // Takes the oldest waiting connection announced by ConnectionRequest.
    void accept(long requestId);
    // Up to maxLength of the bytes arrived so far.
    QByteArray getData(qint64 maxLength);
    QHostAddress remoteHostAddress() const;
    // Ends the held connection; the next waiting one is announced afterwards.
    void closeConnection();
    // Ends the held connection and stops listening; waiting connections are refused.
    void close();

signals:
    // A connection waits and none is held.
    void ConnectionRequest(long requestId);
    void DataArrival(long bytesTotal);
    // The peer closed the held connection.
    void PeerClosed();
    void Error(const QString& description);

private:
    // A connection taken from the listening socket, with its peer as it arrived: a peer that has
    // closed again has no address any more.
    struct Waiting
    {
        QTcpSocket* socket;
        QHostAddress peer;
    };

    void takeArrivals();
    void announceWaitingLater();
    void announceWaiting();
    void watchConnection();

    QTcpServer* m_server = nullptr;
    QQueue<Waiting> m_waiting;
    QTcpSocket* m_connection = nullptr;
    QHostAddress m_peer;
    long m_localPort = 0;
    QHostAddress m_localAddress = QHostAddress::Any;
    long m_nextRequestId = 1;
    bool m_announcePending = false;
    QAbstractSocket::SocketError m_listenError = QAbstractSocket::UnknownSocketError;
};
