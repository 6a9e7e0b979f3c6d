#pragma once

#include "RejectedPeers.h"
#include "TevoxEngine/clsTevoxEngine.h"
#include "app/core/status/StatusDisplay.h"
#include "platform/WinsockControl.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// Waits on the command port for the receiver, reads one command per connection and hands it
// to the engine it is given. Connections are handled one after another in arrival order;
// handling never re-enters, also when a handler runs an event loop.
class CommandListener : public QObject
{
    Q_OBJECT

public:
    static constexpr int ListenRetryMs = 10000;

    // The engine must outlive the listener's use of it: until close() has run `whenClosed`.
    CommandListener(std::shared_ptr<clsZedParameterBag> settings, clsTevoxEngine& engine,
                    StatusDisplay& display, QObject* parent = nullptr);
    ~CommandListener() override;

    // Listens on DBoxPort and, once listening, says so (`listening`: time to connect to the
    // receiver). While the port cannot be opened, the tray says why and listening is tried again
    // every 10 s.
    void startListening();
    // Closes the socket for good and then runs `whenClosed`. Called while a command is handled,
    // it takes effect right after that command.
    void close(std::function<void()> whenClosed);
    // A command is in hand: the engine is busy with it.
    bool handling() const { return m_handling; }
    // Stops the running recording as a stop command does (messages shown, refresh off), without
    // the step after a stop command. False when GrabStop failed.
    bool stopRecording();

    // Runs an engine call; its error goes to the messages box instead of ending the program and
    // is returned.
    std::optional<QString> guarded(const std::function<void()>& call);

    WinsockControl& socket() { return moSocket; }
    // Listens on DBoxPort as the settings now say, leaving the old port; a connection in hand
    // goes on. While the port cannot be opened, listening is retried as at start-up.
    void listenOnSettingsPort();

signals:
    // The port is open for the first time, at start-up or on a later try.
    void listening();
    // The receiver's stop command ended this recording (the encoder chain's step follows it).
    void recordingStopped(const RecordingResult& result);

private:
    bool bStartListening();
    void retryListening();
    void moSocket_ConnectionRequest(long requestId);
    void moSocket_DataArrival(long bytesTotal);
    void moSocket_Error(const QString& description);
    void onPeerClosed();
    void handleCommand();
    void startRecording(const QString& command);
    void stopByCommand();
    void finishHandling();
    void release();

    std::shared_ptr<clsZedParameterBag> m_settings;
    clsTevoxEngine& moEngine;
    StatusDisplay& m_display;
    WinsockControl moSocket;
    RejectedPeers m_rejected;
    QByteArray m_received;
    QTimer m_commandDeadline;
    QTimer m_listenRetry;
    QString m_listenProblem;
    bool m_handling = false;
    bool m_closed = false;
    std::function<void()> m_whenClosed;
};
