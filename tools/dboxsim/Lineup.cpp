/*
 * Supplies the fixed bouquets and channels, with ids packed from the tuning values, and looks
 * channels up by the full id. Each channel names its bouquet by index, so the order of the bouquet
 * list matters.
 */
#include "Lineup.h"

namespace {

// As the receiver builds it: position and frequency make the transponder part.
constexpr quint64 channelId(int satPosition, int megahertz, int tsid, int onid, int sid)
{
    // ZDF HD as an example: 192 + 11362 * 4 = 45640, which is b248 in hex, and with the other
    // parts the id becomes b248277500012b66, the same as in Programme::hdChannel().
    return quint64((satPosition + megahertz * 4) & 0xFFFF) << 48 | quint64(tsid) << 32 |
           quint64(onid) << 16 | quint64(sid);
}

constexpr int Astra = 192; // 19.2°E in tenths of a degree

} // namespace

Lineup Lineup::standard()
{
    using Kind = LineupChannel::Kind;
    Lineup lineup;
    lineup.bouquets = {QStringLiteral("Das Erste"), QStringLiteral("ZDFvision"),
                       QStringLiteral("Radio")};
    lineup.channels = {
        {channelId(Astra, 11837, 0x0401, 1, 0x6dca), QStringLiteral("Das Erste"), Kind::Sd, 0},
        {channelId(Astra, 11837, 0x0401, 1, 0x6dcd), QStringLiteral("tagesschau24"), Kind::Sd, 0},
        {channelId(Astra, 11494, 0x03fb, 1, 0x283d), QStringLiteral("Das Erste HD"), Kind::Hd, 0},
        {channelId(Astra, 11362, 0x2775, 1, 0x2b66), QStringLiteral("ZDF HD"), Kind::Hd, 1},
        {channelId(Astra, 11362, 0x2775, 1, 0x2b8e), QStringLiteral("ZDFinfo HD"), Kind::Hd, 1},
        {channelId(Astra, 11953, 0x0437, 1, 0x6d66), QStringLiteral("ZDF"), Kind::Sd, 1},
        {channelId(Astra, 12266, 0x0453, 1, 0x6dee), QStringLiteral("Deutschlandfunk"), Kind::Radio,
         2},
    };
    return lineup;
}

const LineupChannel* Lineup::find(quint64 id) const
{
    // The result points into the channel list, so it lasts only as long as that list is left
    // unchanged.
    for (const LineupChannel& channel : channels) {
        if (channel.id == id)
            return &channel;
    }
    return nullptr;
}

QByteArray idText(quint64 id)
{
    return QByteArray::number(id, 16);
}
