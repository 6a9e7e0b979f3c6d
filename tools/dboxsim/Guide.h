#pragma once

#include "Lineup.h"

#include <QList>
#include <QString>

#include <optional>

// One programme of the receiver's guide.
struct GuideEvent
{
    quint64 channelId;
    quint16 dvbEventId;
    qint64 start; // seconds since the epoch
    int duration; // seconds
    QString title;
    QString info1;
    QString info2; // may hold line feeds

    // As the receiver numbers events: the channel's 48-bit id, then the broadcaster's event id.
    quint64 id() const { return (channelId & 0xFFFFFFFFFFFF) << 16 | dvbEventId; }
    qint64 end() const { return start + duration; }
};

// The guide of every channel, from a few hours before `now` to four days after. On every channel
// one programme ends and the next begins two minutes after `now`, so a recording planned from the
// guide can start soon. Programmes last as long as their kind does, or each `eventMinutes`.
class Guide
{
public:
    Guide(const Lineup& lineup, qint64 now, std::optional<int> eventMinutes = std::nullopt);

    // The channel's events that have not ended by `now`, by start. A 48-bit id will do.
    QList<GuideEvent> events(quint64 channelId, qint64 now) const;
    const GuideEvent* event(quint64 eventId) const;
    // The event running at `now` on the channel, and the one after it; null when none.
    const GuideEvent* running(quint64 channelId, qint64 now) const;
    const GuideEvent* next(quint64 channelId, qint64 now) const;

    // Moves an event by `minutes`, as a broadcaster's late change. False when there is none.
    bool move(quint64 eventId, int minutes);

private:
    QList<GuideEvent> m_events;
};
