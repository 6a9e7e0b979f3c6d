#include "RecordingServer.h"
#include "TevoxEngine/TevoxSettings.h"

#include "app/core/encoder/EncoderChain.h"
#include "app/core/settings/SettingsCheck.h"
#include "app/core/settings/SettingsStore.h"
#include "components/HarvexEngine/HarvexCapture.h"
#include "platform/CodePage.h"

#include <QFileInfo>

using namespace TevoxEngine10;

RecordingServer::RecordingServer(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                                 Registry& registry, QObject* parent)
    : QObject(parent), m_settings(settings), m_registry(registry), m_display(settings, view),
      m_engine(std::make_shared<clsTevoxEngine>()), m_listener(settings, *m_engine, m_display),
      m_presence({[this] { return m_settings->sItem(settingName(Setting::DBoxIPAdress)); },
                  [this] { connectReceiver(); }, [this] { loseReceiver(); }}),
      m_offers({[this] { return m_settings->sItem(settingName(Setting::DBoxIPAdress)); },
                [this] { return knownAnswers(); }}),
      m_freeSpace(settings, m_display, [this] { return recordedBytes(); }),
      m_recent(RecentRecordings::fileFor(registry.filePath())), m_afterRecording(m_display)
{
    connect(&m_listener, &CommandListener::listening, this, &RecordingServer::connectEngine);
    connect(&m_listener, &CommandListener::recordingStopped, this,
            &RecordingServer::startEncoderChain);
    m_settingsRecheck.setInterval(SettingsRecheckMs);
    connect(&m_settingsRecheck, &QTimer::timeout, this, &RecordingServer::recheckSettings);
    connect(&m_offers, &ReceiverOffersWatch::offersChanged, &m_display,
            [this](const ReceiverOffers& offers) { m_display.showReceiverOffers(offers.text()); });
}

void RecordingServer::createEngine()
{
    clsTevoxEngine* engine = m_engine.get();
    connect(engine, &clsTevoxEngine::ConnectionStateChanged, &m_display,
            &StatusDisplay::ShowConnectionState, Qt::DirectConnection);
    connect(engine, &clsTevoxEngine::ConnectionStateChanged, &m_presence,
            &ReceiverPresence::followState, Qt::DirectConnection);
    connect(engine, &clsTevoxEngine::ConnectionStateChanged, &m_freeSpace,
            &FreeSpaceWatch::followState, Qt::DirectConnection);
    connect(engine, &clsTevoxEngine::RecordingFinished, this, &RecordingServer::recordingFinished,
            Qt::DirectConnection);
    connect(engine, &clsTevoxEngine::ConnectFailed, this, &RecordingServer::connectFailed,
            Qt::DirectConnection);
    // Whatever the engine made of the answers: the receiver may offer recording either way.
    connect(engine, &clsTevoxEngine::ConnectingChanged, &m_offers, [this](bool connecting) {
        if (!connecting)
            m_offers.refresh();
    });
    m_display.setEngine(m_engine);
    m_listener.guarded([&] { engine->Init(m_settings); });
}

void RecordingServer::startListening()
{
    if (!checkSettingsNow())
        m_settingsRecheck.start();
    m_freeSpace.start();
    m_listener.startListening();
}

void RecordingServer::unload()
{
    m_unloading = true;
    m_settingsRecheck.stop();
    m_freeSpace.stop();
    m_listener.close([this] { release(); });
}

void RecordingServer::release()
{
    if (!m_engine)
        return;
    if (m_engine->ConnectionState() == Streaming)
        m_listener.stopRecording();
    // After the stop, whose Connected would start probing again.
    m_presence.stop();
    m_display.setEngine(nullptr);
    m_engine.reset();
}

void RecordingServer::recordingFinished(const RecordingResult& result)
{
    if (const QString problem = m_recent.add(result); !problem.isEmpty())
        m_display.showMessageLine(problem);
    // The program is ending: a command started now would be cut off.
    if (!m_unloading)
        m_afterRecording.enqueue(
            m_settings->sItem(settingName(Setting::TevoxAfterRecordingCommand)), result);
}

// The encoder chain takes the first part of the recording's program stream; a recording that
// wrote none has nothing to encode: nor has one recorded as a transport stream or Matroska, which
// is named.
void RecordingServer::startEncoderChain(const RecordingResult& result)
{
    if (m_settings->nItem(settingName(Setting::StartMPEG2Encoder)) != 1)
        return;
    const QString firstPart = result.writtenFiles().value(0);
    const auto firstPartOf = [&](const QString& path) {
        return !path.isEmpty() && firstPart == HarvexCapture::partPath(path, 1);
    };
    const bool programStream = firstPartOf(result.files.programStream);
    const QString otherFormat = programStream                               ? QString()
                                : firstPartOf(result.files.transportStream) ? "ein Transport Stream"
                                : firstPartOf(result.files.matroska)        ? "eine Matroska-Datei"
                                                                            : QString();
    if (!otherFormat.isEmpty()) {
        m_display.showMessageLine(
            QStringLiteral("Encoder nicht gestartet: die Aufnahme ist %1 (%2), der Encoder braucht "
                           "einen Program Stream")
                .arg(otherFormat, firstPart));
        return;
    }
    if (!programStream || QFileInfo(firstPart).size() <= 0)
        return;
    basTevoxD2s::StartEncoderChain(result.files.programStream, 1, *m_settings);
}

qint64 RecordingServer::recordedBytes() const
{
    const Recording* recording = m_engine ? m_engine->recording() : nullptr;
    qint64 bytes = 0;
    if (recording)
        for (const QString& file : recording->filesSoFar())
            bytes += QFileInfo(file).size();
    return bytes;
}

ReceiverOffers::Answers RecordingServer::knownAnswers() const
{
    const clsTevoxEngine::Bag table = m_engine ? m_engine->dBoxInfo() : nullptr;
    const QString info = table ? table->sItem(tableKey(Info)) : QString();
    if (info.isEmpty())
        return {};
    // The engine keeps the answers as texts of the receiver's code page, which gives back every
    // byte.
    return {toAnsi(info), toAnsi(table->sItem(tableKey(Version))), std::nullopt, std::nullopt};
}

void RecordingServer::connectEngine()
{
    m_listener.guarded([this] { m_engine->Connect(); });
}

// The watch goes on as for the state the engine is in, so a receiver still booting at start-up
// is found once it answers.
void RecordingServer::connectFailed(const QString& description)
{
    m_display.showMessageLine(description, MessageLevel::Warning, QDateTime::currentDateTime());
    m_presence.followState(m_engine->ConnectionState());
}

// A Connect already under way (from the settings window) is not started again.
void RecordingServer::connectReceiver()
{
    if (!m_listener.handling() && m_engine && !m_engine->isConnecting())
        connectEngine();
}

void RecordingServer::loseReceiver()
{
    if (!m_listener.handling() && m_engine)
        m_listener.guarded([this] { m_engine->ReceiverLost(); });
    m_offers.clear();
}

bool RecordingServer::checkSettingsNow()
{
    const bool setUp = !notSetUp(m_registry);
    m_display.showSetUp(setUp);
    const QList<SettingsFault> faults = checkSettings(*m_settings, m_registry);
    QStringList messages;
    for (const SettingsFault& fault : faults) {
        messages << fault.message;
        if (!m_shownFaults.contains(fault.message))
            m_display.showMessageLine(fault.message, MessageLevel::Error);
    }
    m_shownFaults = messages;
    if (faults.isEmpty())
        m_display.clearProblem(StatusDisplay::Problem::Settings);
    else
        m_display.setProblem(StatusDisplay::Problem::Settings, shortDescription(faults.first()));
    return setUp && faults.isEmpty();
}

void RecordingServer::settingsStored()
{
    if (checkSettingsNow())
        m_settingsRecheck.stop();
    else
        m_settingsRecheck.start();
    m_listener.listenOnSettingsPort();
}

void RecordingServer::reloadSettings()
{
    LoadSettings(*m_settings, m_registry);
    settingsStored();
    // Said once applied: whoever waits for it finds the new port open.
    m_display.showMessageLine(QStringLiteral("Einstellungen neu gelesen."),
                              MessageLevel::Information);
}

// Nothing else reads the registry until the settings window exists, so the corrected file is
// taken as it is.
void RecordingServer::recheckSettings()
{
    LoadSettings(*m_settings, m_registry);
    if (checkSettingsNow())
        m_settingsRecheck.stop();
}
