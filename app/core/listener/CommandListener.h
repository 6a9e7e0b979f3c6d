#pragma once

#include "RejectedPeers.h"
#include "TevoxEngine/clsTevoxEngine.h"
#include "app/core/receiver/ReceiverPresence.h"
#include "app/core/status/StatusDisplay.h"
#include "platform/WinsockControl.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// Waits on the command port for the receiver, reads one command per connection and hands it
// to the engine; owns the engine the program runs with. Connections are handled one after
// another in arrival order; handling never re-enters, also when a handler runs an event loop.
class CommandListener : public QObject
{
    Q_OBJECT

public:
    static constexpr int ListenRetryMs = 10000;

    CommandListener(std::shared_ptr<clsZedParameterBag> settings, StatusDisplay& display,
                    QObject* parent = nullptr);
    ~CommandListener() override;

    // Creates the engine and hands it the settings.
    void createEngine();
    // The engine the program runs with; empty before createEngine and after unload.
    const std::shared_ptr<clsTevoxEngine>& engine() const { return moEngine; }
    // Listens on DBoxPort and, once listening, connects the engine to the receiver. While the
    // port cannot be opened, the tray says why and listening is tried again every 10 s.
    void startListeningAndConnect();
    // Stops a running recording (log and summary included), releases the engine and closes the
    // socket. Called while a command is handled, it takes effect right after that command.
    void unload();

    WinsockControl& socket() { return moSocket; }
    ReceiverPresence& presence() { return m_presence; }
    // Listens on DBoxPort as the settings now say, leaving the old port; a connection in hand
    // goes on. While the port cannot be opened, listening is retried as at start-up.
    void listenOnSettingsPort();

    // Runs after a stop command has ended a recording (the encoder chain's step).
    void setAfterStopStep(std::function<void(clsTevoxEngine&)> step)
    {
        m_afterStop = std::move(step);
    }

private:
    bool bStartListening();
    void retryListening();
    void moSocket_ConnectionRequest(long requestId);
    void moSocket_DataArrival(long bytesTotal);
    void moSocket_Error(const QString& description);
    void onPeerClosed();
    void handleCommand();
    void startRecording(clsTevoxEngine& engine, const QString& command);
    // False when GrabStop failed.
    bool stopRecording(clsTevoxEngine& engine);
    void finishHandling();
    void release();
    bool receiverAnswers() const;
    void connectEngine();
    // The presence probe's steps; a command in hand goes first.
    void connectReceiver();
    void loseReceiver();
    // Runs an engine call; its error goes to the messages box instead of ending the program and
    // is returned.
    std::optional<QString> guarded(const std::function<void()>& call);

    std::shared_ptr<clsZedParameterBag> m_settings;
    StatusDisplay& m_display;
    std::shared_ptr<clsTevoxEngine> moEngine;
    WinsockControl moSocket;
    RejectedPeers m_rejected;
    ReceiverPresence m_presence;
    QByteArray m_received;
    QTimer m_commandDeadline;
    QTimer m_listenRetry;
    QString m_listenProblem;
    bool m_handling = false;
    bool m_unloadRequested = false;
    std::function<void(clsTevoxEngine&)> m_afterStop;
};
