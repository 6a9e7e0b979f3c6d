#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The bouquets and channels of today's simulated receiver.
struct LineupChannel
{
    enum class Kind
    {
        Sd,   // MPEG-2 video, MPEG audio
        Hd,   // H.264 video, AC3 and AAC audio
        Radio // MPEG audio only
    };

    quint64 id; // 64 bits: transponder in the top 16, then tsid, onid and sid
    QString name;
    Kind kind;
    int bouquet; // index into the bouquets

    bool radio() const { return kind == Kind::Radio; }
    quint64 shortId() const { return id & 0xFFFFFFFFFFFF; }
    // Channels with the same transponder share a tuner.
    quint64 transponder() const { return id >> 16; }
    int serviceId() const { return int(id & 0xFFFF); }
};

struct Lineup
{
    QStringList bouquets;
    QList<LineupChannel> channels; // in bouquet order

    // A few bouquets of SD, HD and radio channels on 19.2°E.
    static Lineup standard();

    const LineupChannel* find(quint64 id) const;
};

// A channel id as the receiver writes it: lower-case hex without leading zeros.
QByteArray idText(quint64 id);
