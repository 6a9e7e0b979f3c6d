/*
 * Gathers connection state, problems and engine messages and turns them into calls on the
 * StatusView and the signals statusChanged and messageShown. Changes of state or problem go
 * through showTrayState(), which picks the one thing the tray shows and announces the full status.
 * Messages and thread states are instead fetched from the engine by a timer while refreshing is
 * enabled. The engine may be absent or replaced, so methods that read from it check for null
 * first.
 */
#include "StatusDisplay.h"
#include "TevoxEngine/TevoxSettings.h"

#include "ZedBasicObjects/Collection.h"
#include "app/core/settings/FirstStart.h"
#include "components/HarvexEngine/CaptureTexts.h"

using namespace TevoxEngine10;

namespace {

const QString ProgramName = QStringLiteral("Tevox");

} // namespace

StatusDisplay::StatusDisplay(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                             QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_view(view)
{
    moTimer.setInterval(RefreshIntervalMs);
    connect(&moTimer, &QTimer::timeout, this, &StatusDisplay::moTimer_Timer);
}

void StatusDisplay::setEngine(std::shared_ptr<clsTevoxEngine> engine)
{
    // The old engine is disconnected while m_engine still holds it; otherwise its signals would go
    // on arriving if someone else keeps it alive. A null engine is allowed and leaves nothing
    // connected.
    if (m_engine)
        disconnect(m_engine.get(), nullptr, this, nullptr);
    m_engine = std::move(engine);
    if (!m_engine)
        return;
    connect(m_engine.get(), &clsTevoxEngine::RecordingProblem, this,
            &StatusDisplay::showRecordingProblem);
    // A direct connection handles the end inside the engine's emit, so m_startNotified is already
    // reset when the next recording's Streaming is reported. A queued call could come after it and
    // suppress or confuse the start notification. The slot runs in the thread that emits.
    connect(m_engine.get(), &clsTevoxEngine::RecordingFinished, this,
            &StatusDisplay::recordingFinished, Qt::DirectConnection);
    connect(m_engine.get(), &clsTevoxEngine::DataFlowResumed, this, [this] {
        m_view.showNotification(StatusView::Notice::Information, "Aufnahme läuft wieder",
                                programmeText() + ": Daten vom Receiver kommen wieder");
    });
}

void StatusDisplay::ShowConnectionState(int state)
{
    // The range test relies on Connected being the lowest and Streaming the highest state; other
    // values leave the display as it was.
    if (state < Connected || state > Streaming)
        return;
    m_connectionState = state;
    showTrayState();
    // A record command during a recording ends it first: its end comes before the new Streaming.
    if (recording() && !m_startNotified) {
        // Streaming may be reported repeatedly during one recording; this flag limits the
        // notification to the first report until recordingFinished() resets it.
        m_startNotified = true;
        m_view.showNotification(StatusView::Notice::Information, "Aufnahme gestartet",
                                programmeText());
    }
}

void StatusDisplay::recordingFinished(const RecordingResult& result)
{
    m_startNotified = false;
    // A failed write or at least one listed fault makes the closing notification a warning.
    const bool faulty =
        result.capture.writeFailed || !CaptureTexts::faults(result.capture).isEmpty();
    m_view.showNotification(
        faulty ? StatusView::Notice::Warning : StatusView::Notice::Information, "Aufnahme beendet",
        result.title + " von " + result.channel + " – " + CaptureTexts::balance(result.capture));
}

QString StatusDisplay::programmeText() const
{
    const auto stream = m_engine ? m_engine->StreamInfo() : nullptr;
    const QString title = stream ? stream->sItem(tableKey(EPGTitle)) : QString();
    const QString channel = stream ? stream->sItem(tableKey(ChannelName)) : QString();
    return title + " von " + channel;
}

void StatusDisplay::showRecordingProblem(const QString& problem)
{
    // An empty text is the signal that the recording problem is over.
    if (problem.isEmpty())
        clearProblem(Problem::Recording);
    else
        setProblem(Problem::Recording, problem);
}

void StatusDisplay::setProblem(Problem cause, const QString& text)
{
    // A recording problem is notified whenever its text differs from the one held, so the same
    // text repeated stays silent. Both tests must come before the insert below, which replaces the
    // old entry.
    if (cause == Problem::Recording && m_problems.value(cause) != text)
        m_view.showNotification(StatusView::Notice::Warning, "Problem bei der Aufnahme", text);
    // The figures change at every check; the warning is given once per shortage.
    if (cause == Problem::FreeSpace && !m_problems.contains(cause))
        m_view.showNotification(StatusView::Notice::Warning, "Wenig Speicherplatz", text);
    m_problems.insert(cause, text);
    // Reporting a cause again also makes it the newest, so the tray shows the problem reported
    // last.
    m_newestProblem = cause;
    showTrayState();
}

void StatusDisplay::clearProblem(Problem cause)
{
    // Clearing a cause that is not set does nothing, so a periodic check can call this each time
    // without refreshing the tray.
    if (m_problems.remove(cause) == 0)
        return;
    // The order of reporting is not kept, so the tray falls back to the cause with the highest key
    // among those left.
    if (!m_problems.isEmpty())
        m_newestProblem = m_problems.lastKey();
    showTrayState();
}

void StatusDisplay::showSetUp(bool setUp)
{
    // Only a change goes further, so the setup hint appears once each time the program turns out
    // not to be set up.
    if (m_notSetUp == !setUp)
        return;
    m_notSetUp = !setUp;
    showTrayState();
    if (m_notSetUp)
        m_view.showSetupHint();
}

QString StatusDisplay::connectionText() const
{
    // A running recording outranks the missing setup, here and in showTrayState().
    if (m_notSetUp && m_connectionState != Streaming)
        return FirstStart::stateText();
    switch (m_connectionState) {
    case Connected:
        return "verbunden mit " + m_settings->sItem(settingName(Setting::DBoxIPAdress));
    case Disconnected:
        return QStringLiteral("DBox konnte nicht erreicht werden.");
    case Streaming:
        return programmeText() + " wird aufgenommen.";
    default:
        // Before a known state has been reported the text is empty, and serviceStatus() leaves it
        // out.
        return {};
    }
}

// Joins the connection text and all problems, where the tray has room for one. With low space
// during a recording, the tray says only "Tevox - Wenig Platz: …", while this gives the recording,
// "; " and the shortage.
QString StatusDisplay::serviceStatus() const
{
    QStringList parts;
    if (const QString connection = connectionText(); !connection.isEmpty())
        parts << connection;
    parts << m_problems.values();
    return parts.join(QStringLiteral("; "));
}

void StatusDisplay::showTrayState()
{
    static const QMap<int, QString> pictures = {
        {Connected, "Connected"}, {Disconnected, "Disconnected"}, {Streaming, "Streaming"}};
    // The order is the priority: a problem first, then the missing setup unless a recording runs,
    // then the connection. With none of them the tray keeps its picture.
    if (!m_problems.isEmpty())
        m_view.showTrayState("Problem", ProgramName + " - " + m_problems.value(m_newestProblem));
    else if (m_notSetUp && m_connectionState != Streaming)
        m_view.showTrayState("NotSetUp", ProgramName + " - " + connectionText());
    else if (pictures.contains(m_connectionState))
        m_view.showTrayState(pictures.value(m_connectionState),
                             ProgramName + " - " + connectionText());
    // Sent on every pass, even when the tray was left alone or the text is the same as before.
    emit statusChanged(serviceStatus());
}

void StatusDisplay::setRefreshEnabled(bool enabled)
{
    if (enabled)
        moTimer.start();
    else
        moTimer.stop();
}

void StatusDisplay::moTimer_Timer()
{
    RefreshMessages();
    RefreshStateList();
}

void StatusDisplay::RefreshMessages()
{
    if (!m_engine)
        return;
    // The engine's messages carry a text and a time but are given no level of their own, so all
    // are shown as Information.
    for (const TimedMessage& message : m_engine->takeMessages())
        appendMessage({MessageLevel::Information, message.text, message.time});
}

void StatusDisplay::RefreshStateList()
{
    const auto states = m_engine ? m_engine->StateMessages() : nullptr;
    if (!states)
        return;
    // Every thread's state is passed on at each tick, changed or not; the view decides what to do
    // with repeats.
    for (const auto& entry : *states->colKeys()) {
        const QString name = entry.value.toText().value_or(QString());
        m_view.showThreadState(name, states->sItem(name));
    }
}

void StatusDisplay::showProgramme()
{
    const auto stream = m_engine ? m_engine->StreamInfo() : nullptr;
    if (!stream)
        return;
    QStringList fields;
    // The view receives these values by position only, so their order must match what it expects.
    for (int member : {ChannelName, EPGTitle, EPGID, ONIDSID, VideoPID, AudioPID})
        fields << stream->sItem(tableKey(member));
    m_view.showProgramme(fields);
}

void StatusDisplay::clearStatus()
{
    m_view.clearStatus();
}

// Shows a notification only; unlike setProblem() it leaves the tray and the service status
// unchanged.
void StatusDisplay::showWarning(const QString& title, const QString& text)
{
    m_view.showNotification(StatusView::Notice::Warning, title, text);
}

void StatusDisplay::showFreeSpace(const QString& text)
{
    m_view.showFreeSpace(text);
}

void StatusDisplay::showReceiverOffers(const QString& text)
{
    m_view.showReceiverOffers(text);
}

void StatusDisplay::showMessageLine(const QString& text, MessageLevel level, const QDateTime& time)
{
    appendMessage({level, text, time});
}

// Engine messages and showMessageLine() both end here, so listeners to messageShown get the same
// messages as the view, after the view has them.
void StatusDisplay::appendMessage(const StatusMessage& message)
{
    m_view.appendMessage(message);
    emit messageShown(message);
}
