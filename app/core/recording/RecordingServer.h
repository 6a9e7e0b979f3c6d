#pragma once

#include "AfterRecordingCommand.h"
#include "app/core/listener/CommandListener.h"
#include "app/core/status/FreeSpaceWatch.h"
#include "RecentRecordings.h"
#include "app/core/status/StatusDisplay.h"
#include "platform/Registry.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

// The program's working half, shared by the GUI and the headless mode: the engine, the command
// listener and the status display, shown through a StatusView.
class RecordingServer : public QObject
{
    Q_OBJECT

public:
    // Settings at fault are read from the registry again this often until they are right.
    static constexpr int SettingsRecheckMs = 10000;

    RecordingServer(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                    Registry& registry = Registry::instance(), QObject* parent = nullptr);

    // The engine steps: creates the engine, Init.
    void createEngine();
    // Checks the settings, then the listening steps: listen on DBoxPort, then connect to the
    // receiver.
    void startListening();
    // The final unload: stops a running recording, releases the engine.
    void unload();

    StatusDisplay& display() { return m_display; }
    CommandListener& listener() { return m_listener; }
    const CommandListener& listener() const { return m_listener; }
    FreeSpaceWatch& freeSpace() { return m_freeSpace; }
    RecentRecordings& recent() { return m_recent; }
    AfterRecordingCommand& afterRecording() { return m_afterRecording; }

private:
    // Shows each fault once; true when there is none.
    bool checkSettingsNow();
    void recheckSettings();
    void recordingFinished(const clsTevoxEngine& engine);
    qint64 recordedBytes() const;

    std::shared_ptr<clsZedParameterBag> m_settings;
    Registry& m_registry;
    StatusDisplay m_display;
    CommandListener m_listener;
    FreeSpaceWatch m_freeSpace;
    RecentRecordings m_recent;
    AfterRecordingCommand m_afterRecording;
    bool m_unloading = false;
    QTimer m_settingsRecheck;
    QStringList m_shownFaults;
};
