/*
 * Turns one GET target into a complete HTTP answer. todayAnswer() parses the target into a
 * TodayRequest, and controlAnswer() compares its function name with the known ones and passes the
 * request on to a helper. The helpers build short texts themselves or take list and guide bodies
 * from TodayLists, then frame them through TodayHttp. A nullopt on the way means the form is not
 * simulated and ends as the 404 page. The receiver is the only state changed here, by zapto,
 * standby and setmode requests.
 */
#include "TodayAnswers.h"

#include "Guide.h"
#include "TodayHttp.h"
#include "TodayLists.h"
#include "TodayReceiver.h"
#include "TodayRequest.h"

namespace {

using namespace TodayHttp;

QByteArray infoAnswer(const TodayRequest& request, const QDateTime& now)
{
    if (request.isEmpty())
        return answer(Plain, "Tuxbox-Neutrino 2026.7.53\n", now);
    const QByteArray word = request.first();
    if (word == "version") {
        // Goes out through fileAnswer(), unlike the other info texts, so its header has Expires
        // and Accept-Ranges where theirs has Cache-Control.
        return fileAnswer("version=0200202607161200\ncreator=dboxsim\nimagename=Neutrino\n"
                          "homepage=https://github.com/tuxbox-neutrino\n",
                          now);
    }
    if (word == "httpdversion")
        return answer(Plain, "3", now);
    if (word == "nhttpd_version")
        return answer(Plain, "3.6.0\n", now);
    if (word == "hwinfo")
        return answer(Plain, "CST Neo Twin (nevis)\nMAC:00:1a:2b:3c:4d:5e\n", now);
    return answer(Plain, "error", now);
}

QByteArray channelIdAnswer(const TodayRequest& request, const LineupChannel& channel,
                           const QDateTime& now)
{
    const QByteArray id = idText(channel.id);
    const QByteArray shortId = idText(channel.shortId());
    // The comparison is exact and case-sensitive: "format=XML" gets the plain form, as does a
    // request without a format.
    if (request.value("format") == "xml") {
        return answer(
            Xml, "<id>\n<id>" + id + "</id>\n<short_id>" + shortId + "</short_id>\n</id>\n\r\n",
            now);
    }
    return answer(Utf8, "id=" + id + "\nshort_id=" + shortId + "\n\r\n", now);
}

QByteArray zaptoAnswer(const TodayRequest& request, TodayReceiver& receiver, const QDateTime& now)
{
    if (request.isEmpty())
        return answer(Plain, idText(receiver.current().id) + '\n', now);
    // Tested before the first parameter is read as an id. Names are compared as UTF-8 text without
    // regard to case, and the first match in lineup order wins when two channels share a name.
    // Unlike an unknown id, an unknown name is answered with "error".
    if (request.has("name")) {
        const QString name = QString::fromUtf8(request.value("name"));
        for (const LineupChannel& channel : receiver.lineup().channels) {
            if (channel.name.compare(name, Qt::CaseInsensitive) == 0) {
                receiver.zap(channel.id);
                return answer(Plain, "ok", now);
            }
        }
        return answer(Plain, "error", now);
    }
    // "ok" for any id: only a known 64-bit one zaps.
    bool ok = false;
    const quint64 id = request.first().toULongLong(&ok, 16);
    if (ok)
        receiver.zap(id);
    return answer(Plain, "ok", now);
}

QByteArray channelInfoAnswer(const TodayReceiver& receiver, const Guide& guide,
                             const QDateTime& now)
{
    const LineupChannel& channel = receiver.current();
    const qint64 seconds = now.toSecsSinceEpoch();
    const GuideEvent* running = guide.running(channel.id, seconds);
    const GuideEvent* next = guide.next(channel.id, seconds);
    QByteArray body = channel.name.toUtf8() + '\n';
    if (running) {
        // The elapsed time is rounded to the nearest minute, the duration is cut to whole minutes.
        // An event of 2700 seconds that began 1000 seconds ago gives (1000 + 30) / 60 = 17 and
        // 2700 / 60 = 45, so "17/45".
        body += running->title.toUtf8() + '\n' +
                QByteArray::number((qAbs(seconds - running->start) + 30) / 60) + '/' +
                QByteArray::number(running->duration / 60) + '\n';
    } else {
        // An empty title and zero minutes keep the number of lines the same, so the next event's
        // title stays on the fourth line whether or not something is running.
        body += "\n0/0\n";
    }
    body += (next ? next->title.toUtf8() : QByteArray()) + "\n\r\n";
    return answer(Utf8, body, now);
}

QByteArray modeAnswer(const TodayRequest& request, const TodayReceiver& receiver,
                      const QDateTime& now)
{
    // Neutrino's mode, or with "channelsmode" that of the channel list.
    const QByteArray channels = receiver.current().radio() ? "radio" : "tv";
    // Standby shows only in the plain query. On a radio channel in standby, "channelsmode" still
    // answers "radio", while without that word the answer is "standby".
    const QByteArray mode =
        request.first() == "channelsmode" || !receiver.standby() ? channels : "standby";
    return answer(Utf8, mode + "\r\n", now);
}

QByteArray standbyAnswer(const TodayRequest& request, TodayReceiver& receiver, const QDateTime& now)
{
    // Without a parameter this is a query and changes nothing. With one, just the exact words "on"
    // and "off" switch, and anything else leaves the receiver as it is.
    if (request.isEmpty())
        return answer(Plain, receiver.standby() ? "on\r\n" : "off\r\n", now);
    const QByteArray word = request.first();
    if (word != "on" && word != "off")
        return answer(Plain, "error", now);
    receiver.setStandby(word == "on");
    return answer(Plain, "ok", now);
}

// Only the record mode's status and the switch between TV and radio are simulated.
std::optional<QByteArray> setModeAnswer(const TodayRequest& request, TodayReceiver& receiver,
                                        const QDateTime& now)
{
    const QByteArray word = request.first();
    if (word == "status")
        return answer(Plain, receiver.boxRecords() ? "on\r\n" : "off\r\n", now);
    if (word != "tv" && word != "radio")
        return std::nullopt;
    const bool radio = word == "radio";
    // Switching means zapping to the first channel of the wanted kind in the lineup. A receiver
    // already in that mode keeps its channel, and a lineup without such a channel leaves it where
    // it is; both are still answered with "ok".
    if (receiver.current().radio() != radio) {
        for (const LineupChannel& channel : receiver.lineup().channels) {
            if (channel.radio() == radio) {
                receiver.zap(channel.id);
                break;
            }
        }
    }
    return answer(Plain, "ok", now);
}

QByteArray messageAnswer(const TodayRequest& request, const QDateTime& now)
{
    // The text goes nowhere: the answer depends only on whether "popup" or "nmsg" has a non-empty
    // value.
    const bool shown = !request.value("popup").isEmpty() || !request.value("nmsg").isEmpty();
    return answer(Plain, shown ? "ok" : "error", now);
}

std::optional<QByteArray> controlAnswer(const TodayRequest& request, TodayReceiver& receiver,
                                        const Guide& guide, const QDateTime& now)
{
    const QByteArray& function = request.function();
    const qint64 seconds = now.toSecsSinceEpoch();
    // A reference into the lineup, not a live view: a zap during this request would not move it.
    // The branches that use it change nothing, so they see the channel that was current on
    // arrival.
    const LineupChannel& current = receiver.current();
    if (function == "info")
        return infoAnswer(request, now);
    if (function == "boxinfo")
        return answer(Plain, "vendor=CST\nboxname=Neo Twin\nboxarch=nevis\n", now);
    if (function == "getonidsid")
        return answer(Plain, idText(current.shortId()) + "\r\n", now);
    if (function == "getchannelid")
        return channelIdAnswer(request, current, now);
    if (function == "zapto")
        return zaptoAnswer(request, receiver, now);
    if (function == "getchannelinfo")
        return channelInfoAnswer(receiver, guide, now);
    if (function == "getmode")
        return modeAnswer(request, receiver, now);
    if (function == "standby")
        return standbyAnswer(request, receiver, now);
    if (function == "setmode")
        return setModeAnswer(request, receiver, now);
    if (function == "message")
        return messageAnswer(request, now);
    if (function == "getbouquets")
        return answer(Utf8, TodayLists::bouquets(request, receiver), now);
    if (function == "getbouquet")
        return answer(Utf8, TodayLists::bouquet(request, receiver, guide, seconds), now);
    if (function == "channellist" || function == "currenttpchannels")
        return answer(Utf8, TodayLists::channelList(receiver, function == "currenttpchannels"),
                      now);
    // epg() returns nullopt for a form it does not simulate, which falls through to the final
    // return and becomes a 404. An empty body is different: it is a valid answer with status 200.
    if (function == "epg") {
        if (const std::optional<QByteArray> body =
                TodayLists::epg(request, receiver, guide, seconds))
            return answer(Utf8, *body, now);
    }
    return std::nullopt;
}

} // namespace

QByteArray todayAnswer(const QByteArray& target, TodayReceiver& receiver, const Guide& guide,
                       const QDateTime& now)
{
    return controlAnswer(TodayRequest(target), receiver, guide, now)
        .value_or(TodayHttp::notFound(now));
}
