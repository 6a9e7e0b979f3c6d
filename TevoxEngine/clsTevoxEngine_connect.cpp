// Connecting to the receiver: probe, information texts, greeting, clock; the farewell at the end.
// The requests run on ReceiverRequests' worker; their answers are taken in here, on the engine's
// thread.
#include "TevoxSettings.h"
#include "clsTevoxEngine.h"

#include "ReceiverDateTime.h"
#include "ReceiverQuestions.h"
#include "ReceiverText.h"
#include "ZedBasicObjects/ComError.h"
#include "ZedBasicObjects/Variant.h"
#include "basTevoxEngineFunctions.h"
#include "components/ReceiverWeb/ReceiverRequests.h"

#include <QScopeGuard>

using namespace TevoxEngine10;
using ReceiverQuestions::ConnectAnswers;

namespace {

QDateTime receiverClock(const ConnectAnswers& answers)
{
    const auto value = ReceiverDateTime::parse(answers.dateText, answers.timeText);
    if (!value) {
        const QString joined =
            ReceiverText::oneLine(answers.dateText.trimmed() + " " + answers.timeText.trimmed());
        throw ComError(TypeMismatch,
                       QStringLiteral("Typen unverträglich: \"%1\" ist kein Datum").arg(joined));
    }
    return *value;
}

} // namespace

QString clsTevoxEngine::receiverAddress() const
{
    return m_settings->sItem(settingName(Setting::DBoxIPAdress));
}

void clsTevoxEngine::Connect()
{
    requireInit();
    const std::optional<long> syncTime =
        Variant(m_settings->sItem(settingName(Setting::TevoxSyncTime))).toLong();
    const ReceiverQuestions::ConnectQuestion question{receiverAddress(), syncTime == 1L};
    ReceiverRequests& requests = ReceiverRequests::instance();
    // The answers of an earlier address, or of an earlier moment, are stale now.
    requests.cancel(m_connectRequest);
    m_connectRequest = requests.run<ConnectAnswers>(
        this,
        [question](const ReceiverRequests::Cancelled& cancelled) {
            return ReceiverQuestions::connect(question, cancelled);
        },
        [this, syncTime](const ConnectAnswers& answers) { finishConnect(answers, syncTime); });
    emit ConnectingChanged(true);
}

void clsTevoxEngine::finishConnect(const ConnectAnswers& answers, std::optional<long> syncTime)
{
    m_connectRequest = 0;
    const auto finished = qScopeGuard([this] { emit ConnectingChanged(false); });
    try {
        takeConnectAnswers(answers, syncTime);
    } catch (const std::exception& error) {
        emit ConnectFailed(errorDescription(error));
    }
}

// A receiver that did not answer all four information queries (off, refusing, timing out, no
// receiver at that address) is not there: nothing of an earlier one stays. An error after them
// keeps what was done before it and announces nothing.
void clsTevoxEngine::takeConnectAnswers(const ConnectAnswers& answers, std::optional<long> syncTime)
{
    if (answers.info.size() != 4) {
        ReceiverLost();
        if (answers.error)
            throw *answers.error;
        return;
    }
    for (int member : {Info, Version, Settings, httpdversion})
        m_receiverTable->setSItem(tableKey(member), answers.info.at(member - Info));
    if (!answers.greetingRefusal.isEmpty())
        OnMessage(QStringLiteral("Meldung auf dem Receiver nicht angezeigt: %1")
                      .arg(answers.greetingRefusal));
    if (answers.error)
        throw *answers.error;
    if (!syncTime)
        throw ComError(TypeMismatch,
                       QStringLiteral("Typen unverträglich: TevoxSyncTime ist keine Zahl"));
    // A recording that started meanwhile keeps its state, and its clock.
    if (m_recording)
        return;
    if (*syncTime == 1 && !answers.clockMissing &&
        !basTevoxEngineFunctions::SetSystemDateTime(receiverClock(answers)))
        OnMessage(QStringLiteral(
            "Die Uhrzeit des PCs konnte nicht gestellt werden (keine Berechtigung)."));
    announce(Connected);
}

void clsTevoxEngine::ReceiverLost()
{
    requireInit();
    // Without its texts the farewell is not sent to a receiver that is gone.
    for (int member : {Info, Version, Settings, httpdversion})
        m_receiverTable->setSItem(tableKey(member), QString());
    if (!m_recording)
        announce(Disconnected);
}

// Made after the engine has gone: the requests' end waits for it.
void clsTevoxEngine::sayFarewell()
{
    if (!m_receiverTable || !m_settings)
        return;
    const QString version = m_receiverTable->sItem(tableKey(httpdversion));
    if (!ReceiverQuestions::hasFarewell(version))
        return;
    ReceiverRequests::instance().post(
        [address = receiverAddress(), version](const ReceiverRequests::Cancelled&) {
            ReceiverQuestions::sayFarewell(address, version);
        });
}
