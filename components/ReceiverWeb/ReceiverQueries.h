#pragma once

#include "ReceiverData.h"
#include "ReceiverQuery.h"
#include "ReceiverWebExport.h"

// The queries of today's firmware, each with its answer's reader. Ids go into the path as
// numbers only, so nothing the receiver sent can change what a path asks.
namespace ReceiverQueries {

// "/control/info"
RECEIVERWEB_EXPORT ReceiverQuery<BoxInfo> boxInfo();
// "/control/info?version"
RECEIVERWEB_EXPORT ReceiverQuery<ImageVersion> imageVersion();
// "/control/getchannelid": the current channel's 64-bit id.
RECEIVERWEB_EXPORT ReceiverQuery<quint64> currentChannel();
// "/control/getmode?channelsmode"
RECEIVERWEB_EXPORT ReceiverQuery<ChannelsMode> channelsMode();
// "/control/standby": true in standby.
RECEIVERWEB_EXPORT ReceiverQuery<bool> standby();
// "/control/getbouquets?mode=TV" (or RADIO)
RECEIVERWEB_EXPORT ReceiverQuery<QList<Bouquet>> bouquets(ChannelList list);
// "/control/getbouquet?bouquet=<number>&mode=TV" (or RADIO)
RECEIVERWEB_EXPORT ReceiverQuery<QList<Channel>> bouquetChannels(int bouquet, ChannelList list);
// "/control/epg?<channel id in hex>": the channel's guide.
RECEIVERWEB_EXPORT ReceiverQuery<QList<GuideEvent>> guide(quint64 channelId);
// "/control/epg?eventid=<event id in decimal>": an event's texts.
RECEIVERWEB_EXPORT ReceiverQuery<EventTexts> eventTexts(quint64 eventId);
// "/control/zapto?<channel id in hex>": true for "ok", which the firmware answers also for an
// id it does not know; currentChannel tells where it went.
RECEIVERWEB_EXPORT ReceiverQuery<bool> zapTo(quint64 channelId);

} // namespace ReceiverQueries
