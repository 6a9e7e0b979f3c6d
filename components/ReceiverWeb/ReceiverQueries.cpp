/*
 * Pairs each control path with the function that reads its answer. Nothing is sent here: fetch and
 * ask in ReceiverQuery.h take such a pair, request the path and run the reader on the body. The
 * value type of the query ties the two together.
 */
#include "ReceiverQueries.h"

#include "BouquetChannelsAnswer.h"
#include "BouquetListAnswer.h"
#include "BoxInfoAnswer.h"
#include "ChannelGuideAnswer.h"
#include "ChannelIdAnswer.h"
#include "ChannelsModeAnswer.h"
#include "EventTextsAnswer.h"
#include "ImageVersionAnswer.h"
#include "OkAnswer.h"
#include "StandbyAnswer.h"

namespace ReceiverQueries {

namespace {

// Lower-case digits without prefix or leading zeros: 255 gives "ff".
QString hex(quint64 id)
{
    return QString::number(id, 16);
}

QString modeName(ChannelList list)
{
    return list == ChannelList::Radio ? QStringLiteral("RADIO") : QStringLiteral("TV");
}

// A query's reader must return an optional, but ImageVersionAnswer::read returns a plain
// ImageVersion. This wrapper always holds a value, so fetch never reports an image version as
// unreadable; missing keys show as empty fields instead.
std::optional<ImageVersion> anyImageVersion(QByteArrayView body)
{
    return ImageVersionAnswer::read(body);
}

} // namespace

ReceiverQuery<BoxInfo> boxInfo()
{
    return {QStringLiteral("/control/info"), BoxInfoAnswer::read};
}

ReceiverQuery<ImageVersion> imageVersion()
{
    return {QStringLiteral("/control/info?version"), anyImageVersion};
}

ReceiverQuery<quint64> currentChannel()
{
    return {QStringLiteral("/control/getchannelid"), ChannelIdAnswer::read};
}

ReceiverQuery<ChannelsMode> channelsMode()
{
    return {QStringLiteral("/control/getmode?channelsmode"), ChannelsModeAnswer::read};
}

ReceiverQuery<bool> standby()
{
    return {QStringLiteral("/control/standby"), StandbyAnswer::read};
}

ReceiverQuery<QList<Bouquet>> bouquets(ChannelList list)
{
    return {"/control/getbouquets?mode=" + modeName(list), BouquetListAnswer::read};
}

ReceiverQuery<QList<Channel>> bouquetChannels(int bouquet, ChannelList list)
{
    // The number fills %1 and the mode name %2: bouquet 3 of the radio list asks
    // "bouquet=3&mode=RADIO".
    return {
        QStringLiteral("/control/getbouquet?bouquet=%1&mode=%2").arg(bouquet).arg(modeName(list)),
        BouquetChannelsAnswer::read};
}

ReceiverQuery<QList<GuideEvent>> guide(quint64 channelId)
{
    return {"/control/epg?" + hex(channelId), ChannelGuideAnswer::read};
}

ReceiverQuery<EventTexts> eventTexts(quint64 eventId)
{
    return {"/control/epg?eventid=" + QString::number(eventId), EventTextsAnswer::read};
}

ReceiverQuery<bool> zapTo(quint64 channelId)
{
    return {"/control/zapto?" + hex(channelId), OkAnswer::read};
}

} // namespace ReceiverQueries
