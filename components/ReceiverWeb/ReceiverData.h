#pragma once

#include "ReceiverWebExport.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What today's receiver tells about itself, its channels and its guide, as the answer readers
// give it. Channel ids are the firmware's 64-bit ids; event ids its decimal 64-bit numbers.

// "/control/info": the firmware's name and version ("Tuxbox-Neutrino", "2026.7.53"); the dBox2
// firmware sends its name alone ("Neutrino", "Neutrino NG").
struct RECEIVERWEB_EXPORT BoxInfo
{
    QString name;
    QString version;

    // The year a calendar version names ("2026.7.53" → 2026); none for other versions.
    std::optional<int> versionYear() const;
};

// "/control/info?version": the image's "/.version" file.
struct ImageVersion
{
    QString version;   // "version=" as it stands
    QString imageName; // "imagename="
    // The build date of the classic form "version=<type><3 digits><yyyyMMddHHmm>".
    std::optional<QDate> built;
};

// The receiver's channels mode, as "/control/getmode?channelsmode" tells it.
enum class ChannelsMode
{
    Tv,
    Radio,
    Unknown, // a box without a channel
};

// Which list a query is about: the receiver counts TV and radio channels apart.
enum class ChannelList
{
    Tv,
    Radio,
};

struct Bouquet
{
    int number = 0; // 1-based, as "getbouquet?bouquet=" takes it
    QString name;
};

struct Channel
{
    int number = 0; // the receiver's running number within the mode
    quint64 id = 0;
    QString name;
};

struct GuideEvent
{
    quint64 eventId = 0;
    qint64 start = 0;    // epoch seconds
    qint64 duration = 0; // seconds
    QString title;
};

struct EventTexts
{
    QString title;
    QString info1;
    QString info2; // may hold line breaks
};
