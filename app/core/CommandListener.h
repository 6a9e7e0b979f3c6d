#pragma once

#include "StatusDisplay.h"
#include "WinsockControl.h"
#include "clsTevoxEngine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// Waits on the command port for the receiver, reads one command per connection and hands it
// to the engine; owns the engine the program runs with.
class CommandListener : public QObject
{
    Q_OBJECT

public:
    CommandListener(std::shared_ptr<clsZedParameterBag> settings, StatusDisplay& display,
                    QObject* parent = nullptr);
    ~CommandListener() override;

    // Creates the engine and hands it the settings; returns it for the program-wide reference.
    std::shared_ptr<clsTevoxEngine> createEngine();
    // Listens on DBoxPort and, once listening, connects the engine to the receiver.
    void startListeningAndConnect();
    // The window's final unload: releases the engine and closes the socket.
    void unload();

    WinsockControl& socket() { return moSocket; }

    // Runs after a stop command has been handled (the encoder chain's step).
    void setAfterStopStep(std::function<void(clsTevoxEngine&)> step)
    {
        m_afterStop = std::move(step);
    }

private:
    bool bStartListening();
    void moSocket_ConnectionRequest(long requestId);
    void moSocket_DataArrival(long bytesTotal);
    void moSocket_Error(const QString& description);
    void onPeerClosed();
    void handleCommand();
    void closeAndListen();
    // Runs an engine call; its error goes to the messages box instead of ending the program.
    void guarded(const std::function<void()>& call);

    std::shared_ptr<clsZedParameterBag> m_settings;
    StatusDisplay& m_display;
    std::shared_ptr<clsTevoxEngine> moEngine;
    WinsockControl moSocket;
    QByteArray m_received;
    QTimer m_commandDeadline;
    std::function<void(clsTevoxEngine&)> m_afterStop;
};
