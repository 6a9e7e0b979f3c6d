#include "RecordingServer.h"
#include "TevoxEngine/TevoxSettings.h"

#include "app/core/encoder/EncoderChain.h"
#include "app/core/settings/SettingsCheck.h"
#include "app/core/settings/SettingsStore.h"
#include "components/HarvexEngine/HarvexCapture.h"

#include <QFileInfo>

namespace {

// The encoder chain takes the first part of the program stream; a recording that wrote none
// has nothing to encode.
bool programStreamWritten(const QString& programStreamFile)
{
    return !programStreamFile.isEmpty() &&
           QFileInfo(HarvexCapture::partPath(programStreamFile, 1)).size() > 0;
}

} // namespace

RecordingServer::RecordingServer(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                                 Registry& registry, QObject* parent)
    : QObject(parent), m_settings(settings), m_registry(registry), m_display(settings, view),
      m_listener(settings, m_display),
      m_freeSpace(settings, m_display, [this] { return recordedBytes(); }),
      m_recent(RecentRecordings::fileBeside(registry.filePath())), m_afterRecording(m_display)
{
    m_listener.setAfterStopStep([settings](clsTevoxEngine& engine) {
        // This recording's own: the engine's table keeps an earlier recording's program stream
        // when this one wrote elementary streams.
        const QString recorded = engine.recordingFiles().programStream;
        if (settings->nItem(settingName(Setting::StartMPEG2Encoder)) == 1 &&
            programStreamWritten(recorded))
            basTevoxD2s::StartEncoderChain(recorded, 1, *settings);
    });
    m_settingsRecheck.setInterval(SettingsRecheckMs);
    connect(&m_settingsRecheck, &QTimer::timeout, this, &RecordingServer::recheckSettings);
}

void RecordingServer::createEngine()
{
    m_listener.createEngine();
    connect(m_listener.engine().get(), &clsTevoxEngine::ConnectionStateChanged, &m_freeSpace,
            &FreeSpaceWatch::followState, Qt::DirectConnection);
    const clsTevoxEngine* engine = m_listener.engine().get();
    connect(
        engine, &clsTevoxEngine::RecordingFinished, this,
        [this, engine] { recordingFinished(*engine); }, Qt::DirectConnection);
}

void RecordingServer::startListening()
{
    if (!checkSettingsNow())
        m_settingsRecheck.start();
    m_freeSpace.start();
    m_listener.startListeningAndConnect();
}

void RecordingServer::unload()
{
    m_unloading = true;
    m_settingsRecheck.stop();
    m_freeSpace.stop();
    m_listener.unload();
}

void RecordingServer::recordingFinished(const clsTevoxEngine& engine)
{
    const FinishedRecording recording = finishedRecording(engine, QDateTime::currentDateTime());
    if (const QString problem = m_recent.add(recording); !problem.isEmpty())
        m_display.showMessageLine(problem);
    // The program is ending: a command started now would be cut off.
    if (!m_unloading)
        m_afterRecording.enqueue(
            m_settings->sItem(settingName(Setting::TevoxAfterRecordingCommand)), recording);
}

qint64 RecordingServer::recordedBytes() const
{
    const std::shared_ptr<clsTevoxEngine>& engine = m_listener.engine();
    qint64 bytes = 0;
    if (engine)
        for (const QString& file : writtenFiles(engine->recordingFiles()))
            bytes += QFileInfo(file).size();
    return bytes;
}

bool RecordingServer::checkSettingsNow()
{
    const QList<SettingsFault> faults = checkSettings(*m_settings, m_registry);
    QStringList messages;
    for (const SettingsFault& fault : faults) {
        messages << fault.message;
        if (!m_shownFaults.contains(fault.message))
            m_display.showMessageLine(fault.message);
    }
    m_shownFaults = messages;
    if (faults.isEmpty())
        m_display.clearProblem(StatusDisplay::Problem::Settings);
    else
        m_display.setProblem(StatusDisplay::Problem::Settings, shortDescription(faults.first()));
    return faults.isEmpty();
}

// Nothing else reads the registry until the settings window exists, so the corrected file is
// taken as it is.
void RecordingServer::recheckSettings()
{
    LoadSettings(*m_settings, m_registry);
    if (checkSettingsNow())
        m_settingsRecheck.stop();
}
