#pragma once

#include <QByteArray>

#include <optional>

class Guide;
class TodayReceiver;
class TodayRequest;

// The bodies of today's channel list and guide queries (all "text/plain; charset=UTF-8").
namespace TodayLists {

QByteArray bouquets(const TodayRequest& request, const TodayReceiver& receiver);
QByteArray bouquet(const TodayRequest& request, const TodayReceiver& receiver, const Guide& guide,
                   qint64 now);
// Every channel of the current mode; with `sameTransponder` only those of the current channel's
// transponder.
QByteArray channelList(const TodayReceiver& receiver, bool sameTransponder);
// nullopt for the forms not simulated (the XML list).
std::optional<QByteArray> epg(const TodayRequest& request, const TodayReceiver& receiver,
                              const Guide& guide, qint64 now);

} // namespace TodayLists
