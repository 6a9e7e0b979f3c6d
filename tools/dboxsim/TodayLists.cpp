/*
 * Builds the text bodies for bouquets, channel lists and guide queries from the receiver's lineup
 * and the guide. Most queries first settle which kinds of channel they want, TV, radio or both,
 * and then walk the lineup in its order, writing one line for each channel that fits. Nothing here
 * changes the receiver or adds a header; the caller frames the result. Bouquets are counted from 0
 * inside and from 1 in requests and answers.
 */
#include "TodayLists.h"

#include "Guide.h"
#include "TodayReceiver.h"
#include "TodayRequest.h"

#include <algorithm>

namespace {

struct Modes
{
    bool tv;
    bool radio;
    bool has(const LineupChannel& channel) const { return channel.radio() ? radio : tv; }
};

// "mode=TV|RADIO|all"; without it, the mode of the current channel.
Modes requestedModes(const TodayRequest& request, const TodayReceiver& receiver)
{
    // The value is compared without regard to case. An unknown value is treated like a missing one
    // and falls back to the current channel's kind.
    const QByteArray mode = request.value("mode").toLower();
    if (mode == "all")
        return {true, true};
    if (mode == "tv" || mode == "radio")
        return {mode == "tv", mode == "radio"};
    const bool radio = receiver.current().radio();
    return {!radio, radio};
}

Modes currentMode(const TodayReceiver& receiver)
{
    // A request without parameters has no "mode", so requestedModes() takes its fallback.
    return requestedModes(TodayRequest({}), receiver);
}

// The box's running number: TV and radio channels are counted apart, over all bouquets.
int channelNumber(const Lineup& lineup, const LineupChannel& channel)
{
    int number = 0;
    for (const LineupChannel& other : lineup.channels) {
        number += other.radio() == channel.radio();
        // Compares addresses, so the channel must be an element of this lineup and not a copy. In
        // the order TV, radio, TV the last channel gets 2 and the radio channel 1.
        if (&other == &channel)
            break;
    }
    return number;
}

// As C's atoi: the leading number, 0 when there is none.
int leadingNumber(const QByteArray& text)
{
    qsizetype end = text.startsWith('-') || text.startsWith('+') ? 1 : 0;
    // The cast keeps bytes above 127 from reaching isdigit() as negative values, which it must not
    // be given. "12abc" yields 12.
    while (end < text.size() && std::isdigit(uchar(text[end])))
        ++end;
    return text.left(end).toInt();
}

std::optional<quint64> hexId(const QByteArray& text)
{
    bool ok = false;
    const quint64 id = text.toULongLong(&ok, 16);
    return ok ? std::optional(id) : std::nullopt;
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace

namespace TodayLists {

QByteArray bouquets(const TodayRequest& request, const TodayReceiver& receiver)
{
    const Modes modes = requestedModes(request, receiver);
    const Lineup& lineup = receiver.lineup();
    const bool encode = request.value("encode") == "true";
    QByteArray body;
    for (qsizetype index = 0; index < lineup.bouquets.size(); ++index) {
        // Bouquets without a channel of the wanted kind are skipped but keep their number. If the
        // second of three holds only radio, a TV query lists 1 and 3, and these still fit the
        // "bouquet" parameter.
        const bool filled = std::any_of(lineup.channels.begin(), lineup.channels.end(),
                                        [&](const LineupChannel& channel) {
                                            return channel.bouquet == index && modes.has(channel);
                                        });
        const QByteArray name = lineup.bouquets[index].toUtf8();
        if (filled)
            body += number(index + 1) + ' ' + (encode ? name.toPercentEncoding() : name) + '\n';
    }
    return body + "\r\n";
}

QByteArray bouquet(const TodayRequest& request, const TodayReceiver& receiver, const Guide& guide,
                   qint64 now)
{
    if (request.isEmpty())
        return "error=no parameter";
    const Lineup& lineup = receiver.lineup();
    if (request.first() == "actual")
        return number(receiver.current().bouquet + 1);
    const Modes modes = requestedModes(request, receiver);
    // 0 and 1 are the first bouquet, a number past the end the last.
    const int chosen =
        std::clamp(leadingNumber(request.value("bouquet")), 1, int(lineup.bouquets.size())) - 1;
    const bool withEpg = request.value("epg") == "true";
    QByteArray body;
    for (const LineupChannel& channel : lineup.channels) {
        // Without a "bouquet" parameter the chosen index is ignored and the channels of all
        // bouquets are listed.
        if (!modes.has(channel) || (request.has("bouquet") && channel.bouquet != chosen))
            continue;
        // The number comes from the whole lineup, so a later bouquet's list does not start again
        // at 1.
        body += number(channelNumber(lineup, channel)) + ' ' + idText(channel.id) + ' ' +
                channel.name.toUtf8();
        const GuideEvent* running = guide.running(channel.id, now);
        if (withEpg && running)
            body += " (" + running->title.toUtf8() + ')';
        body += '\n';
    }
    return body + "\r\n";
}

QByteArray channelList(const TodayReceiver& receiver, bool sameTransponder)
{
    const Modes modes = currentMode(receiver);
    const quint64 transponder = receiver.current().transponder();
    QByteArray body;
    for (const LineupChannel& channel : receiver.lineup().channels) {
        if (modes.has(channel) && (!sameTransponder || channel.transponder() == transponder))
            body += idText(channel.id) + ' ' + channel.name.toUtf8() + '\n';
    }
    return body;
}

std::optional<QByteArray> epg(const TodayRequest& request, const TodayReceiver& receiver,
                              const Guide& guide, qint64 now)
{
    QByteArray body;
    // Both forms list the same events; "ext" adds start and duration in front of the event id.
    if (request.isEmpty() || request.first() == "ext") {
        // The running event of every channel of the current mode.
        const Modes modes = currentMode(receiver);
        for (const LineupChannel& channel : receiver.lineup().channels) {
            const GuideEvent* event = guide.running(channel.id, now);
            if (!modes.has(channel) || !event)
                continue;
            body += idText(channel.id) + ' ';
            if (request.isEmpty())
                body += number(event->id()) + ' ';
            else
                body += number(event->start) + ' ' + number(event->duration) + ' ' +
                        number(event->id()) + ' ';
            body += event->title.toUtf8() + '\n';
        }
        return body;
    }
    if (request.has("xml"))
        return std::nullopt;
    if (request.has("eventid")) {
        bool ok = false;
        const GuideEvent* event = guide.event(request.value("eventid").toULongLong(&ok));
        // An unreadable or unknown event id gives an empty body, sent with status 200, whereas the
        // nullopt above leads to a 404.
        if (!ok || !event)
            return QByteArray();
        return (event->title + "\r\n" + event->info1 + "\r\n" + event->info2 + "\r\n").toUtf8();
    }
    // The channel id is hexadecimal either way. As "id=..." it adds the title and both info texts
    // on lines of their own, while as a bare first parameter it puts just the title at the end of
    // each event's line.
    const bool withTexts = request.has("id");
    const std::optional<quint64> channel = hexId(withTexts ? request.value("id") : request.first());
    if (!channel)
        return body;
    for (const GuideEvent& event : guide.events(*channel, now)) {
        body += number(event.id()) + ' ' + number(event.start) + ' ' + number(event.duration);
        if (withTexts)
            body +=
                '\n' + (event.title + '\n' + event.info1 + '\n' + event.info2 + "\n\n").toUtf8();
        else
            body += ' ' + event.title.toUtf8() + '\n';
    }
    return body;
}

} // namespace TodayLists
