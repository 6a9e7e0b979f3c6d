#include "ReceiverQuestions.h"

#include "components/ReceiverWeb/BoxInfoAnswer.h"
#include "components/ReceiverWeb/HostProbe.h"
#include "components/ReceiverWeb/HttpGetter.h"

#include <QUrl>

namespace ReceiverQuestions {

namespace {

// The popup call the receiver's web server takes, by its version answer: `oldCall` for "1",
// `call` for "2" and "3" (every server since 2004 still takes the message call of "2").
QString popupPath(const QString& httpdVersion, const char* oldCall, const char* call)
{
    if (httpdVersion == "1")
        return QString::fromLatin1(oldCall);
    if (httpdVersion == "2" || httpdVersion == "3")
        return QString::fromLatin1(call);
    return {};
}

QString greetingPath(const QString& httpdVersion)
{
    return popupPath(httpdVersion, "/control/popup=Streamingserver bereit!",
                     "/control/message?popup=Streamingserver bereit!");
}

QString farewellPath(const QString& httpdVersion)
{
    return popupPath(httpdVersion, "/control/popup=Streamingserver wurde beendet!",
                     "/control/message?popup=Streamingserver beendet!");
}

QString getPage(const QString& address, const QString& path, const std::atomic_bool& cancelled)
{
    return HttpGetter::instance().GetPage("http://" + address + path, 0, &cancelled);
}

// The server has no such page: 404, or 501 from yhttpd.
bool isMissingPage(const HttpStatusError& error)
{
    return error.status() == 404 || error.status() == 501;
}

// The greeting and the farewell are courtesy: a server without the popup page has answered
// everything else. The refusal's description; empty when it was shown.
QString showPopup(const QString& address, const QString& path, const std::atomic_bool& cancelled)
{
    try {
        getPage(address, path, cancelled);
    } catch (const HttpStatusError& error) {
        if (!isMissingPage(error))
            throw;
        return error.description();
    }
    return {};
}

// Today's firmware names its version ("Tuxbox-Neutrino 2026.7.53"); the dBox2 its name alone.
bool namesVersion(const QString& info)
{
    const std::optional<BoxInfo> box = BoxInfoAnswer::read(info.toLatin1());
    return box && !box->version.isEmpty();
}

// A page of the dBox2 era that today's firmware does not have: not found, or "error" for a word
// its info page does not know ("?settings"). None then; other failures end the steps.
std::optional<QString> pageIfPresent(const QString& address, const QString& path,
                                     const std::atomic_bool& cancelled)
{
    try {
        QString body = getPage(address, path, cancelled);
        if (body == u"error")
            return std::nullopt;
        return body;
    } catch (const HttpStatusError& error) {
        if (!isMissingPage(error))
            throw;
        return std::nullopt;
    }
}

} // namespace

ConnectAnswers connect(const ConnectQuestion& question, const std::atomic_bool& cancelled)
{
    ConnectAnswers answers;
    const auto get = [&](const char* path) {
        return getPage(question.address, QString::fromLatin1(path), cancelled);
    };
    try {
        if (!HostProbe::instance().IsReachable(question.address))
            return answers;
        const QString firstInfo = get("/control/info");
        if (firstInfo.isEmpty())
            return answers;
        // Of today's firmware a page it does not have leaves its text empty; the dBox2 era's
        // firmware has them all.
        const bool today = namesVersion(firstInfo);
        const auto getOptional = [&](const char* path) -> std::optional<QString> {
            if (today)
                return pageIfPresent(question.address, QString::fromLatin1(path), cancelled);
            return get(path);
        };
        QStringList info;
        for (const char* path : {"/control/info", "/control/info?version", "/control/info?settings",
                                 "/control/info?httpdversion"})
            info << getOptional(path).value_or(QString());
        answers.info = info;
        if (const QString greeting = greetingPath(info.last()); !greeting.isEmpty())
            answers.greetingRefusal = showPopup(question.address, greeting, cancelled);
        if (question.readClock) {
            const std::optional<QString> time = getOptional("/control/gettime");
            const std::optional<QString> date = getOptional("/control/getdate");
            answers.clockMissing = !time || !date;
            answers.timeText = time.value_or(QString());
            answers.dateText = date.value_or(QString());
        }
    } catch (const ComError& error) {
        answers.error = error;
    }
    return answers;
}

Answer epg(const QString& address, const QString& epgId, const std::atomic_bool& cancelled)
{
    try {
        return {
            getPage(address,
                    "/control/epg?eventid=" + QString::fromLatin1(QUrl::toPercentEncoding(epgId)),
                    cancelled),
            std::nullopt};
    } catch (const ComError& error) {
        return {QString(), error};
    }
}

bool hasFarewell(const QString& httpdVersion)
{
    return !farewellPath(httpdVersion).isEmpty();
}

void sayFarewell(const QString& address, const QString& httpdVersion)
{
    const std::atomic_bool never(false);
    try {
        showPopup(address, farewellPath(httpdVersion), never);
    } catch (const ComError&) {
        // The engine has ended; nobody is left to tell.
    }
}

} // namespace ReceiverQuestions
