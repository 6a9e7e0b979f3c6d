/*
 * Carries one command at a time from the socket to the engine. A connection is accepted, its peer
 * compared with the configured receiver, and its bytes collected until the closing tag, the size
 * limit, the peer's close or the deadline; the decoded text then starts or stops a recording.
 * m_handling is set while a command or a socket error is dealt with and makes the socket slots
 * return early. finishHandling ends that span, drops the connection and carries out a close() that
 * came in meanwhile. Beside this, a retry timer keeps trying to open the port until listening
 * succeeds.
 */
#include "CommandListener.h"
#include "TevoxEngine/TevoxSettings.h"

#include "ListenAddress.h"
#include "TevoxEngine/ReceiverCommand.h"
#include "ZedBasicObjects/ComError.h"
#include "app/core/receiver/ReceiverAddress.h"
#include "platform/SystemErrorText.h"
#include "platform/UserNotifier.h"

#include <QScopeGuard>

#include <cerrno>

using namespace TevoxEngine10;

namespace {

// Why the port cannot be opened, for the messages box and, in short, for the tray.
struct ListenProblem
{
    QString message;
    QString toolTip;
};

ListenProblem listenProblem(long port, QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return {QStringLiteral("Port %1 ist bereits belegt – läuft Tevox schon?").arg(port),
                QStringLiteral("Port %1 ist belegt").arg(port)};
    // The socket error is only an enum value, so the system's wording is fetched through EACCES,
    // its errno counterpart.
    case QAbstractSocket::SocketAccessError:
        return {QStringLiteral("Port %1 kann nicht geöffnet werden: %2")
                    .arg(port)
                    .arg(systemErrorText(EACCES)),
                QStringLiteral("Port %1 ist gesperrt").arg(port)};
    default:
        return {QStringLiteral("Port %1 kann nicht geöffnet werden.").arg(port),
                QStringLiteral("Port %1 ist nicht nutzbar").arg(port)};
    }
}

} // namespace

CommandListener::CommandListener(std::shared_ptr<clsZedParameterBag> settings,
                                 clsTevoxEngine& engine, StatusDisplay& display, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), moEngine(engine), m_display(display)
{
    connect(&moSocket, &WinsockControl::ConnectionRequest, this,
            &CommandListener::moSocket_ConnectionRequest);
    connect(&moSocket, &WinsockControl::DataArrival, this, &CommandListener::moSocket_DataArrival);
    connect(&moSocket, &WinsockControl::PeerClosed, this, &CommandListener::onPeerClosed);
    connect(&moSocket, &WinsockControl::Error, this, &CommandListener::moSocket_Error);
    connect(&m_rejected, &RejectedPeers::report, &m_display,
            [this](const QString& text) { m_display.showMessageLine(text); });
    // Started once per accepted connection and not restarted by arriving data, so a sender that
    // trickles bytes cannot hold the connection beyond the limit. On expiry whatever has arrived
    // is taken as the command.
    m_commandDeadline.setSingleShot(true);
    m_commandDeadline.setInterval(ReceiverCommand::MaxMilliseconds);
    connect(&m_commandDeadline, &QTimer::timeout, this, &CommandListener::handleCommand);
    // Left repeating, so a failed try needs no new start; a successful retry or release() stops
    // it.
    m_listenRetry.setInterval(ListenRetryMs);
    connect(&m_listenRetry, &QTimer::timeout, this, &CommandListener::retryListening);
}

CommandListener::~CommandListener() = default;

void CommandListener::startListening()
{
    if (!bStartListening()) {
        m_display.ShowConnectionState(Disconnected);
        m_listenRetry.start();
        return;
    }
    emit listening();
}

void CommandListener::retryListening()
{
    if (!bStartListening())
        return;
    m_listenRetry.stop();
    emit listening();
}

void CommandListener::listenOnSettingsPort()
{
    // A retry pending from start-up still owes the first Connect.
    if (m_listenRetry.isActive())
        retryListening();
    else if (!bStartListening())
        m_listenRetry.start();
}

// Reads port and address anew on each call, so a retry picks up settings changed since the last
// one.
bool CommandListener::bStartListening()
{
    const long port = m_settings->lItem(settingName(Setting::DBoxPort));
    const std::optional<QHostAddress> address =
        listenAddress(m_settings->sItem(settingName(Setting::TevoxListenAddress)));
    // Not every interface in place of the one asked for: the settings check names the address.
    if (!address)
        return false;
    moSocket.setLocalPort(port);
    moSocket.setLocalAddress(*address);
    if (moSocket.listen()) {
        // Forgetting the last problem lets the same one be reported again when it comes back after
        // a success.
        m_listenProblem.clear();
        m_display.clearProblem(StatusDisplay::Problem::CommandPort);
        return true;
    }
    // An invalid port is a settings problem, which the settings check names.
    if (port < 1 || port > 65535)
        return false;
    const ListenProblem problem = listenProblem(port, moSocket.listenError());
    // Said once per cause, not at every retry.
    if (problem.message != m_listenProblem) {
        m_listenProblem = problem.message;
        m_display.showMessageLine(problem.message, MessageLevel::Error);
        m_display.setProblem(StatusDisplay::Problem::CommandPort, problem.toolTip);
    }
    return false;
}

// The callback is stored before anything else because release() may run it before this method
// returns. m_closed is not reset, so connection requests are ignored from here on.
void CommandListener::close(std::function<void()> whenClosed)
{
    m_whenClosed = std::move(whenClosed);
    m_closed = true;
    if (!m_handling)
        release();
}

void CommandListener::release()
{
    // The timers stop first, so that no retry reopens the socket closed below.
    m_commandDeadline.stop();
    m_listenRetry.stop();
    moSocket.close();
    // Taken out of the member before it is called, so a further release() cannot run it twice.
    if (m_whenClosed)
        std::exchange(m_whenClosed, {})();
}

void CommandListener::moSocket_ConnectionRequest(long requestId)
{
    if (m_handling || m_closed)
        return; // announced again once the connection in hand is closed
    moSocket.accept(requestId);
    // An earlier connection that ended in an error leaves its bytes here, since otherwise only
    // handleCommand empties the buffer.
    m_received.clear();
    if (moSocket.state() != WinsockControl::Connected)
        return;
    // The peer's address is read from the accepted socket, so a stranger is accepted first and
    // closed at once, before getData is called or the deadline started.
    const QHostAddress peer = moSocket.remoteHostAddress();
    if (!isConfiguredReceiver(m_settings->sItem(settingName(Setting::DBoxIPAdress)), peer)) {
        m_rejected.rejected(peer.toString());
        moSocket.closeConnection();
        return;
    }
    m_commandDeadline.start();
}

void CommandListener::moSocket_DataArrival(long bytesTotal)
{
    if (m_handling || moSocket.state() != WinsockControl::Connected)
        return;
    // Caps the buffer at MaxBytes. If that were 4000, with 3900 bytes held and 300 arriving, 100
    // would be read and the full buffer handled as it stands.
    const qint64 room = ReceiverCommand::MaxBytes - m_received.size();
    m_received += moSocket.getData(std::min<qint64>(bytesTotal, room));
    if (ReceiverCommand::isComplete(m_received) || m_received.size() >= ReceiverCommand::MaxBytes)
        handleCommand();
}

// A command without its closing tag counts as finished once the peer closes.
void CommandListener::onPeerClosed()
{
    if (!m_handling && moSocket.state() == WinsockControl::Connected)
        handleCommand();
}

// Reached from arriving data, the peer's close and the deadline. The first one stops the deadline
// and sets m_handling, so the same connection is not handled twice.
void CommandListener::handleCommand()
{
    if (m_handling || moSocket.state() != WinsockControl::Connected)
        return;
    m_commandDeadline.stop();
    // Picks up what came in after the last DataArrival, still within the size limit.
    m_received += moSocket.getData(ReceiverCommand::MaxBytes - m_received.size());
    const QString text = ReceiverCommand::decode(std::exchange(m_received, QByteArray()));
    m_handling = true;
    // Runs on every way out, also by an exception. Without it m_handling would stay set and no
    // further connection would be accepted.
    const auto done = qScopeGuard([this] { finishHandling(); });
    switch (ReceiverCommand::kindOf(text)) {
    case ReceiverCommand::Kind::Record:
        startRecording(text);
        break;
    case ReceiverCommand::Kind::Stop:
        stopByCommand();
        break;
    case ReceiverCommand::Kind::None:
        // A connection that brought nothing (a port probe, an idle receiver) is no command.
        if (!text.trimmed().isEmpty())
            m_display.showMessageLine(QStringLiteral("Unbekannter Befehl von der DBox: %1")
                                          .arg(ReceiverCommand::shortened(text.simplified())));
        break;
    }
}

void CommandListener::startRecording(const QString& command)
{
    // The previous recording's summary stays until the next recording begins.
    m_display.clearStatus();
    const std::optional<QString> failure =
        guarded([&] { moEngine.record(ReceiverCommand::programmeOf(command)); });
    // guarded has already written the error to the messages box. The mark set here stays until a
    // recording starts successfully or a stop is handled.
    if (failure) {
        m_display.setProblem(StatusDisplay::Problem::Recording,
                             QStringLiteral("Aufnahme fehlgeschlagen: ") + *failure);
        return;
    }
    m_display.clearProblem(StatusDisplay::Problem::Recording);
    m_display.setRefreshEnabled(true);
    m_display.showProgramme();
}

// Only the recording this stop ended goes on to the step after a stop command: none after a
// failed start, nor for a stop without a record.
void CommandListener::stopByCommand()
{
    std::optional<RecordingResult> ended;
    // A direct connection stores the result while GrabStop is still running; a queued one would
    // deliver it only after the check below.
    const QMetaObject::Connection watch = connect(
        &moEngine, &clsTevoxEngine::RecordingFinished, this,
        [&ended](const RecordingResult& result) { ended = result; }, Qt::DirectConnection);
    const bool stopped = stopRecording();
    // The lambda refers to a local variable, so the watch must end before this method returns.
    disconnect(watch);
    if (stopped && ended)
        guarded([&] { emit recordingStopped(*ended); });
}

bool CommandListener::stopRecording()
{
    // The display is put into its stopped state even when GrabStop fails; only the return value
    // tells the two cases apart.
    const std::optional<QString> failure = guarded([&] { moEngine.GrabStop(); });
    m_display.setRefreshEnabled(false);
    // The ended capture's rows and programme go; its summary, among the engine's last messages,
    // is what the box holds until the next recording.
    m_display.clearStatus();
    m_display.RefreshMessages();
    m_display.clearProblem(StatusDisplay::Problem::Recording);
    return !failure;
}

// Bytes received so far are not handled as a command: the error ends the connection without
// decoding them.
void CommandListener::moSocket_Error(const QString& description)
{
    if (m_handling)
        return;
    m_commandDeadline.stop();
    // Should the message run an event loop, this holds off new connections and delays a close()
    // until the message is gone.
    m_handling = true;
    const auto done = qScopeGuard([this] { finishHandling(); });
    UserNotifier::instance().showMessage(description, QStringLiteral("Problem"),
                                         UserNotifier::Icon::Critical);
}

// The connection in hand goes only now, when nothing up the stack uses it any more.
void CommandListener::finishHandling()
{
    // Cleared before the connection closes, so that a waiting connection announced by the close is
    // not turned away by moSocket_ConnectionRequest.
    m_handling = false;
    moSocket.closeConnection();
    if (m_closed)
        release();
}

// An empty result means success. Only exceptions derived from std::exception are caught; others
// pass on to the caller.
std::optional<QString> CommandListener::guarded(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        const QString description = errorDescription(error);
        m_display.showMessageLine(description, MessageLevel::Error);
        return description;
    }
    return std::nullopt;
}
