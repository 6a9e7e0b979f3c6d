/*
 * Turns the capture's reports into messages, table entries and signals, and closes a recording
 * when it is stopped. Init comes first: it supplies the settings and creates the information
 * tables. A message goes to the pending list and, while m_recording is set, to that recording's
 * log as well, so finishRecording keeps a fixed order: stop, log, result, release, signal.
 */
#include "clsTevoxEngine.h"
#include "TevoxSettings.h"

#include "MessageLine.h"
#include "NewTextFile.h"
#include "ReceiverText.h"
#include "ZedBasicObjects/ComError.h"
#include "ZedBasicObjects/CreateObject.h"
#include "components/ReceiverWeb/ReceiverRequests.h"
#include "platform/SystemErrorText.h"
#include "platform/UserNotifier.h"

using namespace TevoxEngine10;

namespace {

const ClassRegistration registration(clsTevoxEngine::ClassId,
                                     [] { return std::make_shared<clsTevoxEngine>(); });

} // namespace

clsTevoxEngine::clsTevoxEngine() = default;

clsTevoxEngine::~clsTevoxEngine()
{
    // The connect handler holds this engine's pointer, so it is cancelled before the members go.
    // The farewell still reads the settings and the receiver table.
    ReceiverRequests& requests = ReceiverRequests::instance();
    requests.cancel(m_connectRequest);
    requests.cancel(m_epgRequest);
    sayFarewell();
    // A capture still held is released without Stop: the component finishes its files itself.
}

bool clsTevoxEngine::Init(Bag oSettings)
{
    if (!oSettings)
        return false;
    m_settings = std::move(oSettings);
    m_stateTable = std::make_shared<clsZedParameterBag>();
    m_streamTable = std::make_shared<clsZedParameterBag>();
    m_fileTable = std::make_shared<clsZedParameterBag>();
    m_receiverTable = std::make_shared<clsZedParameterBag>();
    // Set directly, not through announce, so no signal goes out.
    m_connectionState = Disconnected;
    return true;
}

void clsTevoxEngine::requireInit() const
{
    if (!m_settings)
        throw ComError(
            ObjectNotSet,
            QStringLiteral("Objektvariable nicht festgelegt: Init wurde nicht aufgerufen"));
}

void clsTevoxEngine::announce(TevoxEngine10::ConnectionState state)
{
    // Stored before the signal, as a handler may ask ConnectionState() at once.
    m_connectionState = state;
    emit ConnectionStateChanged(state);
}

QString clsTevoxEngine::Messages()
{
    QString lines;
    for (const TimedMessage& message : takeMessages())
        lines += messageLine(message.text, message.time);
    return lines;
}

QList<TimedMessage> clsTevoxEngine::takeMessages()
{
    // Emptying the list here means Messages and takeMessages share one queue: what one hands out,
    // the other no longer sees.
    return std::exchange(m_pendingMessages, {});
}

void clsTevoxEngine::OnMessage(const QString& sMessage)
{
    const TimedMessage message{QDateTime::currentDateTime(), ReceiverText::oneLine(sMessage)};
    m_pendingMessages << message;
    // Only a recording has a log; what comes between recordings is shown, not kept.
    if (m_recording)
        m_recording->appendLog(messageLine(message.text, message.time));
}

void clsTevoxEngine::OnStateChange(const QString& sName, const QString& sState)
{
    if (!m_stateTable)
        throw ComError(
            ObjectNotSet,
            QStringLiteral("Objektvariable nicht festgelegt: Init wurde nicht aufgerufen"));
    m_stateTable->setSItem(sName, sState);
}

void clsTevoxEngine::OnDataFlow(bool flowing)
{
    // Read before setProblem clears the text; otherwise a resumed flow could not be told from one
    // that never stalled.
    const bool wasStalled = !m_problem.isEmpty();
    setProblem(flowing ? QString() : QStringLiteral("Aufnahme gestört: keine Daten vom Receiver"));
    if (flowing && wasStalled)
        emit DataFlowResumed();
}

void clsTevoxEngine::setProblem(const QString& problem)
{
    // Repeated reports of the same state end here without a second signal.
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit RecordingProblem(problem);
}

void clsTevoxEngine::GrabStop()
{
    // Returns at once when nothing is recorded; Connected is announced even then.
    finishRecording();
    announce(Connected);
}

void clsTevoxEngine::finishRecording()
{
    if (!m_recording)
        return;
    // An EPG text still on its way belongs to this recording, whose files are closed now.
    ReceiverRequests::instance().cancel(std::exchange(m_epgRequest, 0));
    // Stop delivers the capture's last reports, its summary and figures last.
    m_recording->stop();
    setProblem(QString());
    if (m_settings && m_settings->nItem(settingName(Setting::TevoxWriteLog)) == 1)
        writeLog(*m_recording);
    // Built after writeLog, which may change the log's path or append a failure line.
    const RecordingResult result = m_recording->result(QDateTime::currentDateTime());
    // Released before the signal, so a handler finds recording() null; the result is a separate
    // object and outlives it.
    m_recording.reset();
    emit RecordingFinished(result);
}

void clsTevoxEngine::writeLog(Recording& recording)
{
    const NewTextFile::Result written =
        NewTextFile::write(recording.files().log, recording.logText());
    if (written.error == 0) {
        recording.setLogFile(written.path);
        publishFiles(recording.files());
        return;
    }
    // The recording is still held, so this line reaches the result's log text though not the disk.
    OnMessage(QStringLiteral("Log-Datei %1 nicht geschrieben: %2")
                  .arg(written.path, systemErrorText(written.error)));
    UserNotifier::instance().showMessage(QStringLiteral("Fehler beim Schreiben der Log-Datei!"),
                                         QStringLiteral("Tevox"));
}
