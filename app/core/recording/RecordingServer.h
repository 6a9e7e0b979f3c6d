#pragma once

#include "AfterRecordingCommand.h"
#include "RecentRecordings.h"
#include "TevoxEngine/clsTevoxEngine.h"
#include "app/core/listener/CommandListener.h"
#include "app/core/receiver/ReceiverOffersWatch.h"
#include "app/core/receiver/ReceiverPresence.h"
#include "app/core/status/FreeSpaceWatch.h"
#include "app/core/status/StatusDisplay.h"
#include "platform/Registry.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

// The program's working half, shared by the GUI and the headless mode. It owns the engine (and
// through it the running recording), the command listener that hands the receiver's commands to
// the engine, the presence watch, what the receiver offers, and the status display, shown through a
// StatusView. What follows a recording's end (the recent list, the command after a recording, the
// encoder chain after a stop command) hangs on the engine's RecordingFinished and the listener's
// stop.
class RecordingServer : public QObject
{
    Q_OBJECT

public:
    // Settings at fault are read from the registry again this often until they are right.
    static constexpr int SettingsRecheckMs = 10000;

    RecordingServer(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                    Registry& registry = Registry::instance(), QObject* parent = nullptr);

    // The engine steps: follows the engine, Init.
    void createEngine();
    // Checks the settings, then the listening steps: listen on DBoxPort, then connect to the
    // receiver.
    void startListening();
    // The final unload: stops a running recording, releases the engine. Called while a command
    // is handled, it takes effect right after that command.
    void unload();
    // The settings window stored the bag: its settings are checked, and a new command port is
    // listened on at once.
    void settingsStored();
    // A service manager's reload: the settings file read again and applied as the settings
    // window's OK applies them (the command port and address at once, the folders from the next
    // recording on); a running recording goes on.
    void reloadSettings();

    // The engine the program runs with; empty after unload.
    const std::shared_ptr<clsTevoxEngine>& engine() const { return m_engine; }
    StatusDisplay& display() { return m_display; }
    CommandListener& listener() { return m_listener; }
    const CommandListener& listener() const { return m_listener; }
    ReceiverPresence& presence() { return m_presence; }
    ReceiverOffersWatch& offers() { return m_offers; }
    FreeSpaceWatch& freeSpace() { return m_freeSpace; }
    RecentRecordings& recent() { return m_recent; }
    AfterRecordingCommand& afterRecording() { return m_afterRecording; }
    const std::shared_ptr<clsZedParameterBag>& settings() const { return m_settings; }
    // The bytes the running recording has written so far; 0 between recordings.
    qint64 recordedBytes() const;

private:
    // Shows each fault once; true when there is none.
    bool checkSettingsNow();
    void recheckSettings();
    void recordingFinished(const RecordingResult& result);
    void startEncoderChain(const RecordingResult& result);
    void release();
    void connectEngine();
    // The information answers of the engine's last connect, for what the receiver offers.
    ReceiverOffers::Answers knownAnswers() const;
    void connectFailed(const QString& description);
    // The presence probe's steps; a command in hand goes first.
    void connectReceiver();
    void loseReceiver();

    std::shared_ptr<clsZedParameterBag> m_settings;
    Registry& m_registry;
    StatusDisplay m_display;
    std::shared_ptr<clsTevoxEngine> m_engine;
    // After the engine, which it uses: it goes first.
    CommandListener m_listener;
    ReceiverPresence m_presence;
    ReceiverOffersWatch m_offers;
    FreeSpaceWatch m_freeSpace;
    RecentRecordings m_recent;
    AfterRecordingCommand m_afterRecording;
    bool m_unloading = false;
    QTimer m_settingsRecheck;
    QStringList m_shownFaults;
};
