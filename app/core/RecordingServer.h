#pragma once

#include "CommandListener.h"
#include "StatusDisplay.h"

#include <QObject>

// The program's working half, shared by the GUI and the headless mode: the engine, the command
// listener and the status display, shown through a StatusView.
class RecordingServer : public QObject
{
    Q_OBJECT

public:
    RecordingServer(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                    QObject* parent = nullptr);

    // The engine steps: creates the engine, sets goEngine, Init.
    void createEngine();
    // The listening steps: listen on DBoxPort, then connect to the receiver.
    void startListening();
    // The final unload after "&Beenden".
    void unload();

    StatusDisplay& display() { return m_display; }
    CommandListener& listener() { return m_listener; }

private:
    StatusDisplay m_display;
    CommandListener m_listener;
};
