#pragma once

#include "CaptureRequest.h"
#include "TsResync.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// The connection to the receiver's stream server: sends the request, skips the HTTP header and
// hands on TS packets. A failed connection, a lost one or one without data for the stall time-out
// is given up and tried again after a delay that doubles up to a limit.
class StreamReceiver : public QObject
{
    Q_OBJECT

public:
    enum class Interruption
    {
        ConnectFailed,
        Stalled,
        Lost,
        UnexpectedAnswer
    };
    enum class Phase
    {
        Connecting,
        Streaming,
        Waiting,
        Stopped
    };

    class Listener : public TsResync::PacketSink
    {
    public:
        virtual void streamStarted() = 0;
        virtual void interrupted(Interruption why, const QString& detail, int retryMs) = 0;
    };

    StreamReceiver(const CaptureRequest& request, Listener& listener);
    ~StreamReceiver() override;

    void start();
    void stop();

    Phase phase() const { return m_phase; }
    int retryMs() const { return m_retryMs; }
    qint64 bytesReceived() const { return m_bytes; }
    qint64 skippedBytes() const { return m_resync.skippedBytes(); }

private:
    void connectNow();
    void sendRequest();
    void readAvailable();
    bool readHeader();
    void watch();
    void readFailed();
    void socketFailed(QAbstractSocket::SocketError error);
    void giveUp(Interruption why, const QString& detail);
    void dropSocket();

    const CaptureRequest& m_request;
    Listener& m_listener;
    QTcpSocket* m_socket = nullptr;
    QTimer m_watchdog;
    QTimer m_retry;
    QElapsedTimer m_sinceData;
    Phase m_phase = Phase::Stopped;
    bool m_headerDone = false;
    QByteArray m_header;
    TsResync m_resync;
    int m_nextDelay;
    int m_retryMs = 0;
    qint64 m_bytes = 0;
};
