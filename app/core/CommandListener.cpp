/*
 * Takes commands from the receiver, one per connection, and turns them into recording starts and
 * stops of the engine. Arriving bytes gather in m_received until the text is complete, the size
 * limit or the deadline is reached, or the peer closes; each of these ends in handleCommand, which
 * goes back to listening. createEngine has to run before startListeningAndConnect, as guarded
 * skips its call while there is no engine.
 */
#include "CommandListener.h"

#include "ComError.h"
#include "ReceiverAddress.h"
#include "ReceiverCommand.h"
#include "UserNotifier.h"

#include <QCoreApplication>

CommandListener::CommandListener(std::shared_ptr<clsZedParameterBag> settings,
                                 StatusDisplay& display, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_display(display)
{
    connect(&moSocket, &WinsockControl::ConnectionRequest, this,
            &CommandListener::moSocket_ConnectionRequest);
    connect(&moSocket, &WinsockControl::DataArrival, this, &CommandListener::moSocket_DataArrival);
    connect(&moSocket, &WinsockControl::PeerClosed, this, &CommandListener::onPeerClosed);
    connect(&moSocket, &WinsockControl::Error, this, &CommandListener::moSocket_Error);
    m_commandDeadline.setSingleShot(true);
    // Started once per accepted connection and not restarted by data, so it limits the whole
    // command, not the pause between two pieces.
    m_commandDeadline.setInterval(ReceiverCommand::MaxMilliseconds);
    connect(&m_commandDeadline, &QTimer::timeout, this, &CommandListener::handleCommand);
}

CommandListener::~CommandListener() = default;

// Signal and display are wired up before Init, so a state change during Init is already shown. If
// Init fails with a ComError, the message is shown and the engine is returned all the same.
std::shared_ptr<clsTevoxEngine> CommandListener::createEngine()
{
    moEngine = std::make_shared<clsTevoxEngine>();
    connect(moEngine.get(), &clsTevoxEngine::ConnectionStateChanged, &m_display,
            &StatusDisplay::ShowConnectionState, Qt::DirectConnection);
    m_display.setEngine(moEngine);
    guarded([this] { moEngine->Init(m_settings); });
    return moEngine;
}

void CommandListener::startListeningAndConnect()
{
    if (!bStartListening()) {
        m_display.ShowConnectionState(TevoxEngine10::Disconnected);
        return;
    }
    guarded([this] { moEngine->Connect(); });
}

// Lets go of this object's and the display's references; goEngine can keep the engine alive
// longer. From here on guarded does nothing.
void CommandListener::unload()
{
    m_display.setEngine(nullptr);
    moEngine.reset();
    m_commandDeadline.stop();
    moSocket.close();
}

bool CommandListener::bStartListening()
{
    moSocket.setLocalPort(m_settings->lItem("DBoxPort"));
    return moSocket.listen();
}

void CommandListener::moSocket_ConnectionRequest(long requestId)
{
    moSocket.accept(requestId);
    m_received.clear();
    if (moSocket.state() != WinsockControl::Connected) {
        closeAndListen();
        return;
    }
    const QHostAddress peer = moSocket.remoteHostAddress();
    // Checked before any byte is read, and the deadline starts just for a peer that passes.
    if (!isConfiguredReceiver(m_settings->sItem("DBoxIPAdress"), peer)) {
        m_display.showMessageLine(
            QStringLiteral("Verbindung von %1 abgewiesen: das ist nicht die eingestellte DBox.")
                .arg(peer.toString()));
        closeAndListen();
        return;
    }
    m_commandDeadline.start();
}

void CommandListener::moSocket_DataArrival(long bytesTotal)
{
    if (moSocket.state() != WinsockControl::Connected)
        return;
    // Caps the buffer at 65536 bytes: with 65000 held and 1000 arriving, 536 are asked for, and
    // the full buffer is then handled as it is.
    const qint64 room = ReceiverCommand::MaxBytes - m_received.size();
    m_received += moSocket.getData(std::min<qint64>(bytesTotal, room));
    if (ReceiverCommand::isComplete(m_received) || m_received.size() >= ReceiverCommand::MaxBytes)
        handleCommand();
}

void CommandListener::onPeerClosed()
{
    // The peer's close also ends a command that lacks the closing tag.
    if (moSocket.state() == WinsockControl::Connected)
        handleCommand();
}

// A record marker wins over a stop marker, and text with neither is dropped without a message.
void CommandListener::handleCommand()
{
    m_commandDeadline.stop();
    const QString text = ReceiverCommand::decode(m_received);
    m_received.clear();
    if (text.contains(ReceiverCommand::RecordMarker)) {
        guarded([&] {
            // A ComError here skips the two display calls, so no refresh is started for a
            // recording that failed to start.
            moEngine->GrabStart(text);
            m_display.setRefreshEnabled(true);
            m_display.showProgramme();
        });
    } else if (text.contains(ReceiverCommand::StopMarker)) {
        guarded([this] {
            moEngine->GrabStop();
            m_display.setRefreshEnabled(false);
            m_display.clearStatus();
            if (m_afterStop)
                m_afterStop(*moEngine);
        });
    }
    closeAndListen();
}

void CommandListener::moSocket_Error(const QString& description)
{
    UserNotifier::instance().showMessage(description, QStringLiteral("Problem"),
                                         UserNotifier::Icon::Critical);
    // After an error the socket would stay deaf: listen again.
    closeAndListen();
}

void CommandListener::closeAndListen()
{
    // Otherwise the old deadline could fire into the next connection and cut it short.
    m_commandDeadline.stop();
    moSocket.close();
    moSocket.listen();
}

// Catches ComError alone; other exceptions pass through to the caller.
void CommandListener::guarded(const std::function<void()>& call)
{
    if (!moEngine)
        return;
    try {
        call();
    } catch (const ComError& error) {
        m_display.showMessageLine(error.description());
    }
}
