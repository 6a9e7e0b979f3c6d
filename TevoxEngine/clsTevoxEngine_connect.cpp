// Connecting to the receiver: probe, information texts, greeting, clock; the farewell at the end.
#include "TevoxSettings.h"
#include "clsTevoxEngine.h"

#include "ReceiverDateTime.h"
#include "ReceiverText.h"
#include "ZedBasicObjects/ComError.h"
#include "ZedBasicObjects/Variant.h"
#include "basTevoxEngineFunctions.h"
#include "components/ReceiverWeb/HostProbe.h"
#include "components/ReceiverWeb/HttpGetter.h"

using namespace TevoxEngine10;

namespace {

QString greetingPath(const QString& httpdVersion)
{
    if (httpdVersion == "1")
        return QStringLiteral("/control/popup=Streamingserver bereit!");
    // "3": every server since 2004 still takes the message call of "2".
    if (httpdVersion == "2" || httpdVersion == "3")
        return QStringLiteral("/control/message?popup=Streamingserver bereit!");
    return {};
}

QString farewellPath(const QString& httpdVersion)
{
    if (httpdVersion == "1")
        return QStringLiteral("/control/popup=Streamingserver wurde beendet!");
    if (httpdVersion == "2" || httpdVersion == "3")
        return QStringLiteral("/control/message?popup=Streamingserver beendet!");
    return {};
}

} // namespace

QString clsTevoxEngine::receiverUrl(const QString& path) const
{
    return "http://" + m_settings->sItem(settingName(Setting::DBoxIPAdress)) + path;
}

QString clsTevoxEngine::getPage(const QString& path) const
{
    return HttpGetter::instance().GetPage(receiverUrl(path));
}

bool clsTevoxEngine::Connect()
{
    requireInit();
    const bool answered =
        HostProbe::instance().IsReachable(m_settings->sItem(settingName(Setting::DBoxIPAdress))) &&
        !getPage("/control/info").isEmpty();
    if (!answered) {
        ReceiverLost();
        return false;
    }

    m_receiverTable->setSItem(tableKey(Info), getPage("/control/info"));
    m_receiverTable->setSItem(tableKey(Version), getPage("/control/info?version"));
    m_receiverTable->setSItem(tableKey(Settings), getPage("/control/info?settings"));
    m_receiverTable->setSItem(tableKey(httpdversion), getPage("/control/info?httpdversion"));

    const QString greeting = greetingPath(m_receiverTable->sItem(tableKey(httpdversion)));
    if (!greeting.isEmpty())
        showPopup(greeting);

    const auto syncTime = Variant(m_settings->sItem(settingName(Setting::TevoxSyncTime))).toLong();
    if (!syncTime)
        throw ComError(TypeMismatch,
                       QStringLiteral("Typen unverträglich: TevoxSyncTime ist keine Zahl"));
    if (*syncTime == 1 && !basTevoxEngineFunctions::SetSystemDateTime(GetDBoxDateTime()))
        OnMessage(QStringLiteral(
            "Die Uhrzeit des PCs konnte nicht gestellt werden (keine Berechtigung)."));

    announce(Connected);
    return true;
}

void clsTevoxEngine::ReceiverLost()
{
    requireInit();
    // Without its texts the farewell is not sent to a receiver that is gone.
    for (int member : {Info, Version, Settings, httpdversion})
        m_receiverTable->setSItem(tableKey(member), QString());
    announce(Disconnected);
}

// The greeting and the farewell are courtesy: a server without the popup page (404; 501 from
// yhttpd) has answered everything else, so that is noted and the work goes on.
void clsTevoxEngine::showPopup(const QString& path)
{
    try {
        getPage(path);
    } catch (const HttpStatusError& error) {
        if (error.status() != 404 && error.status() != 501)
            throw;
        OnMessage(QStringLiteral("Meldung auf dem Receiver nicht angezeigt: %1")
                      .arg(error.description()));
    }
}

QDateTime clsTevoxEngine::GetDBoxDateTime() const
{
    const QString timeText = getPage("/control/gettime");
    const QString dateText = getPage("/control/getdate");
    const auto value = ReceiverDateTime::parse(dateText, timeText);
    if (!value) {
        const QString joined = ReceiverText::oneLine(dateText.trimmed() + " " + timeText.trimmed());
        throw ComError(TypeMismatch,
                       QStringLiteral("Typen unverträglich: \"%1\" ist kein Datum").arg(joined));
    }
    return *value;
}

void clsTevoxEngine::sayFarewell()
{
    if (!m_receiverTable || !m_settings)
        return;
    const QString farewell = farewellPath(m_receiverTable->sItem(tableKey(httpdversion)));
    if (farewell.isEmpty())
        return;
    try {
        showPopup(farewell);
    } catch (const ComError&) {
        // The engine ends anyway; nobody is left to tell.
    }
}
