#include "ReceiverQuestions.h"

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

// The greeting and the farewell are courtesy: a server without the popup page (404; 501 from
// yhttpd) has answered everything else. The refusal's description; empty when it was shown.
QString showPopup(const QString& address, const QString& path, const std::atomic_bool& cancelled)
{
    try {
        getPage(address, path, cancelled);
    } catch (const HttpStatusError& error) {
        if (error.status() != 404 && error.status() != 501)
            throw;
        return error.description();
    }
    return {};
}

} // namespace

ConnectAnswers connect(const ConnectQuestion& question, const std::atomic_bool& cancelled)
{
    ConnectAnswers answers;
    const auto get = [&](const char* path) {
        return getPage(question.address, QString::fromLatin1(path), cancelled);
    };
    try {
        if (!HostProbe::instance().IsReachable(question.address) || get("/control/info").isEmpty())
            return answers;
        QStringList info;
        for (const char* path : {"/control/info", "/control/info?version", "/control/info?settings",
                                 "/control/info?httpdversion"})
            info << get(path);
        answers.info = info;
        if (const QString greeting = greetingPath(info.last()); !greeting.isEmpty())
            answers.greetingRefusal = showPopup(question.address, greeting, cancelled);
        if (question.readClock) {
            answers.timeText = get("/control/gettime");
            answers.dateText = get("/control/getdate");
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
