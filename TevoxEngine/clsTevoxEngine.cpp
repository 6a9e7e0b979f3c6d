#include "clsTevoxEngine.h"

#include "CodePage.h"
#include "ComError.h"
#include "CreateObject.h"
#include "RegionalSettings.h"
#include "UserNotifier.h"

#include <QFile>

using namespace TevoxEngine10;

namespace {

const ClassRegistration registration(clsTevoxEngine::ClassId,
                                     [] { return std::make_shared<clsTevoxEngine>(); });

} // namespace

clsTevoxEngine::clsTevoxEngine() = default;

clsTevoxEngine::~clsTevoxEngine()
{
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
    m_connectionState = Disconnected;
    return true;
}

void clsTevoxEngine::requireInit() const
{
    if (!m_settings)
        throw ComError(
            91, QStringLiteral("Objektvariable nicht festgelegt: Init wurde nicht aufgerufen"));
}

void clsTevoxEngine::announce(TevoxEngine10::ConnectionState state)
{
    m_connectionState = state;
    emit ConnectionStateChanged(state);
}

QString clsTevoxEngine::Messages()
{
    if (!m_pendingMessages.isEmpty())
        m_logText += m_pendingMessages + "\r\n";
    return std::exchange(m_pendingMessages, QString());
}

void clsTevoxEngine::OnMessage(const QString& sMessage)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_pendingMessages += RegionalSettings::shortDate(now) + " " + RegionalSettings::longTime(now) +
                         " " + sMessage + "\r\n";
}

void clsTevoxEngine::OnStateChange(const QString& sName, const QString& sState)
{
    if (!m_stateTable)
        throw ComError(
            91, QStringLiteral("Objektvariable nicht festgelegt: Init wurde nicht aufgerufen"));
    m_stateTable->setSItem(sName, sState);
}

void clsTevoxEngine::GrabStop()
{
    if (m_process) {
        m_process->Stop();
        m_process.reset();
        if (m_settings && m_settings->nItem("TevoxWriteLog") == 1 &&
            !AppendToFile(m_logPath, m_logText))
            reportWriteFailure();
    }
    announce(Connected);
}

bool clsTevoxEngine::AppendToFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = toAnsi(text + "\r\n");
    return file.write(bytes) == bytes.size() && file.flush();
}

void clsTevoxEngine::reportWriteFailure()
{
    UserNotifier::instance().showMessage(QStringLiteral("Fehler beim Schreiben der Log-Datei!"),
                                         QStringLiteral("Tevox"));
}
