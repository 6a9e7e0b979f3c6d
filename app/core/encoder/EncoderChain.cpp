/*
 * Carries a recording through demultiplexing and encoding with two timers as its state.
 * StartEncoderChain prepares paths, launches the demultiplexer and starts m_waitTimer;
 * EncoderWaitTick notices its end and calls handOver, which writes the project and the batch file
 * and runs it. From then on m_encodeWait polls the encoder's process until it is gone. Whichever
 * step ends a job calls startQueued, so a new job begins only while both timers are stopped. The
 * paths in the members belong to the current job and must stay unchanged until handOver has used
 * them.
 */
#include "EncoderChain.h"
#include "TevoxEngine/TevoxSettings.h"

#include "D2SSettingsTable.h"
#include "EncoderProgramCheck.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "platform/RunningProcess.h"
#include "platform/UserNotifier.h"
#include "platform/Wine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>

using namespace basTevoxD2s;
using D2SSettingsTable::FilenamesSection;
using D2SSettingsTable::PVAExecutableKey;
using D2SSettingsTable::SettingsSection;
using EncoderProgramCheck::ExecutablesSection;

namespace {

constexpr std::uint32_t PollIntervalMs = 1000;
constexpr int DemuxerStartTimeoutMs = 5000;
constexpr int DemuxerEndTimeoutMs = 3000;

QString withoutSettingsFileName(const QString& path)
{
    // Leaves the folder with its trailing separator, so that file names can be appended directly.
    return QString(path).remove(SettingsFileName, Qt::CaseInsensitive);
}

} // namespace

EncoderChain::EncoderChain(QObject* parent) : QObject(parent)
{
    connect(&m_waitTimer, &QTimer::timeout, this, &EncoderChain::EncoderWaitTick);
    m_encodeWait.setInterval(int(PollIntervalMs));
    connect(&m_encodeWait, &QTimer::timeout, this, &EncoderChain::encodeWaitTick);
}

EncoderChain::~EncoderChain()
{
    endDemuxer();
}

EncoderChain& EncoderChain::instance()
{
    static QPointer<EncoderChain> chain;
    // The QPointer turns null when the application object deletes the chain, so a later call makes
    // a new one instead of using a dangling pointer.
    if (!chain)
        chain = new EncoderChain(QCoreApplication::instance());
    return *chain;
}

void EncoderChain::StartEncoderChain(const QString& recordedFile, std::int16_t partNumber,
                                     clsZedParameterBag& settings)
{
    // The members below still describe the running job, so a second start may only be noted, not
    // prepared. The queue keeps a pointer to the settings, not a copy.
    if (isWaiting() || isEncoding()) {
        m_queue.append({recordedFile, partNumber, &settings});
        return;
    }
    // Comes first because the settings copy, the project file and the templates used below all lie
    // in this folder.
    ensureD2SFolder();
    m_paths = InitD2SPaths(settings);
    m_DVD2SVCDExe = settings.sItem(settingName(Setting::DVD2SVCDFile));
    m_D2SFolder = withoutSettingsFileName(m_paths.D2SIniFile);
    // Written for DVD2SVCD, in Windows form when it runs under Wine.
    m_targets = encodeTargets(encodeTargetFolder(m_paths.D2SProjectFile));
    // Neither timer runs at this point, so a queued job after this one still gets its turn from
    // the loop in startQueued.
    if (!targetFolderWritable())
        return;
    // The default is the root folder, which FileExists refuses as a directory. Without an entry
    // StartDemuxer therefore returns 0 and the chain goes straight to the hand-over.
    const QString demuxerExe = pathOnThisSystem(
        ReadIniValue(m_paths.D2SIniFile, ExecutablesSection, PVAExecutableKey, QDir::rootPath()));
    QString partFile = recordedFile;
    m_demuxerProcessId = StartDemuxer(demuxerExe, partFile, partText(partNumber));
    // Also when nothing was started: the first tick then hands over at once.
    StartWaitTimer(PollIntervalMs);
}

// Tools started on a folder they cannot write into would fail unseen.
bool EncoderChain::targetFolderWritable() const
{
    const QString& folder = m_targets.EncodeTargetFolder;
    // Creating a real file also catches read-only mounts and full disks that permission bits would
    // not show. The probe removes its file when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tevox-XXXXXX")));
    if (QFileInfo(folder).isDir() && probe.open())
        return true;
    UserNotifier::instance().showMessage(
        QStringLiteral("Der Encoder-Zielordner %1 ist nicht beschreibbar: der Encoder startet "
                       "nicht.")
            .arg(folder),
        QStringLiteral("Tevox"));
    return false;
}

qint64 EncoderChain::StartDemuxer(const QString& demuxerExe, QString& recordedFile,
                                  const QString& partText)
{
    if (!FileExists(demuxerExe))
        return 0;
    const QString jobFile = m_D2SFolder + JobFileName;
    // A fresh copy for each job: WriteTextAt overwrites in place without shortening the file, so
    // the end of a longer earlier job line would otherwise remain.
    if (!copyReplacing(m_D2SFolder + JobTemplateName, jobFile))
        return 0;
    recordedFile = partFileName(recordedFile, partText);
    if (!WriteTextAt(jobFile, JobLinePosition, demuxJobLine(demuxerExe, recordedFile, m_targets)))
        return 0;
    // The job file's path is passed in the form the tool understands, a Windows path when it runs
    // under Wine.
    const Wine::Start start = Wine::startOf(demuxerExe, {pathForTool(demuxerExe, jobFile)});
    if (!start.problem.isEmpty()) {
        UserNotifier::instance().showMessage(start.problem, QStringLiteral("Tevox"));
        return 0;
    }

    endDemuxer();
    m_demuxer = new QProcess(this);
    // It writes its files, not to us; its output would only pile up here.
    m_demuxer->setStandardOutputFile(QProcess::nullDevice());
    m_demuxer->setStandardErrorFile(QProcess::nullDevice());
    m_demuxer->start(start.program, start.arguments);
    // Blocks the UI thread for up to five seconds, so that the caller gets a valid process id or
    // 0.
    if (!m_demuxer->waitForStarted(DemuxerStartTimeoutMs)) {
        endDemuxer();
        return 0;
    }
    return m_demuxer->processId();
}

// Only the demultiplexer this chain started can be running; any other id counts as ended.
bool EncoderChain::IsProcessRunning(qint64 processId) const
{
    return processId > 0 && m_demuxer && m_demuxer->state() == QProcess::Running &&
           m_demuxer->processId() == processId;
}

void EncoderChain::StartWaitTimer(std::uint32_t intervalMs)
{
    m_waitTimer.start(int(intervalMs));
    // Read while the timer runs, since a stopped QTimer has no id to give.
    m_waitTimerId = m_waitTimer.timerId();
}

void EncoderChain::StopWaitTimer()
{
    if (m_waitTimerId != 0)
        m_waitTimer.stop();
}

void EncoderChain::EncoderWaitTick()
{
    if (IsProcessRunning(m_demuxerProcessId))
        return;
    // Before any file work, so that one ended demultiplexer leads to one hand-over.
    StopWaitTimer();
    // Marks the wait as over; IsProcessRunning answers false for any id that is not above 0.
    m_demuxerProcessId = -1;
    endDemuxer();
    // Must come before startQueued: a successful hand-over starts m_encodeWait, and that is what
    // holds the next job back.
    handOver();
    startQueued();
}

void EncoderChain::encodeWaitTick()
{
    // The free function from the platform code, not the member IsProcessRunning, which knows only
    // the demultiplexer. The encoder was started detached, so no signal tells of its end and its
    // id has to be polled.
    if (isProcessRunning(m_encoderProcessId))
        return;
    m_encodeWait.stop();
    m_encoderProcessId = 0;
    startQueued();
}

void EncoderChain::startQueued()
{
    // A job that cannot start leaves the next one its turn.
    while (!isWaiting() && !isEncoding() && !m_queue.isEmpty()) {
        // Taken out before the start. Once a job does start, isWaiting() is true and the loop
        // ends; the rest waits for the next call.
        const QueuedChain next = m_queue.takeFirst();
        StartEncoderChain(next.recordedFile, next.partNumber, *next.settings);
    }
}

void EncoderChain::handOver()
{
    // Asked before any file is written. Returning here, or at a later failure, leaves m_encodeWait
    // stopped, so the queue moves on.
    if (const QString problem = Wine::startOf(m_DVD2SVCDExe, {}).problem; !problem.isEmpty()) {
        UserNotifier::instance().showMessage(problem, QStringLiteral("Tevox"));
        return;
    }
    WriteEncoderProject(m_paths, m_targets, m_DVD2SVCDExe);
    const QString batchFile = m_D2SFolder + BatchFileName;
    // Starting again from the template keeps the command lines of earlier jobs out of the batch
    // file, since the line is only appended.
    if (!copyReplacing(m_D2SFolder + BatchTemplateName, batchFile))
        return;
    const QString automaticShutdown =
        ReadIniValue(m_paths.D2SIniFile, SettingsSection, QStringLiteral("Automatic Shutdown"),
                     QStringLiteral("0"));
    const QString commandLine =
        dvd2svcdCommandLine(m_DVD2SVCDExe, m_paths.D2SProjectFile, automaticShutdown);
    if (AppendTextLine(batchFile, commandLine))
        runBatchFile(batchFile);
}

// Our own /bin/sh script: handed to the desktop, a ".bat" would open in an editor.
void EncoderChain::runBatchFile(const QString& file)
{
    qint64 processId = 0;
    QProcess batch;
    batch.setProgram(QStringLiteral("/bin/sh"));
    batch.setArguments({file});
    batch.setWorkingDirectory(m_D2SFolder);
    batch.setStandardOutputFile(QProcess::nullDevice());
    batch.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so the shell survives both this local QProcess and the program itself. The id
    // received is the shell's, and that is the process encodeWaitTick watches.
    if (!batch.startDetached(&processId))
        return;
    m_encoderProcessId = processId;
    m_encodeWait.start();
}

void EncoderChain::endDemuxer()
{
    if (!m_demuxer)
        return;
    // Reached with a live process only when the chain is destroyed, a start timed out or a new one
    // replaces it; after a normal end just the object is deleted.
    if (m_demuxer->state() != QProcess::NotRunning) {
        m_demuxer->kill();
        m_demuxer->waitForFinished(DemuxerEndTimeoutMs);
    }
    delete m_demuxer;
    m_demuxer = nullptr;
}

namespace basTevoxD2s {

void StartEncoderChain(const QString& recordedFile, std::int16_t partNumber,
                       clsZedParameterBag& settings)
{
    EncoderChain::instance().StartEncoderChain(recordedFile, partNumber, settings);
}

} // namespace basTevoxD2s
