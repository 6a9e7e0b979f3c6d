/*
 * Fills one flat event list when the guide is built and then answers lookups by scanning it from
 * the front. Each channel's events are laid outwards from a shared boundary just after the given
 * time, first backwards and then forwards, and get their event numbers last. Only a later move
 * changes an event, and only its start, so list order and start order can part.
 */
#include "Guide.h"

#include <algorithm>

namespace {

constexpr qint64 HoursBefore = 3;
constexpr qint64 DaysAfter = 4;

struct Programme
{
    const char* title;
    int minutes;
};

// Played in turn on every channel, each from another place in the list.
constexpr Programme Schedule[] = {
    {"Kurznachrichten", 5},
    {"Wetter & Verkehr", 25},
    {"K\u00e4pt'n Blaub\u00e4r", 45},
    {"Tagesschau", 15},
    {"Der Spielfilm: Das Boot", 150},
    {"heute journal", 30},
    {"Dokumentation: Die Alpen", 45},
    {"Sportschau", 60},
    {"Nachtmagazin", 20},
    {"Tatort", 90},
};
constexpr int ScheduleLength = int(std::size(Schedule));

GuideEvent makeEvent(const LineupChannel& channel, int slot, qint64 start,
                     std::optional<int> minutes)
{
    // The slot goes negative before the boundary, and C++ keeps the sign in a remainder, hence the
    // second step: slot -1 gives -1 + 10 = 9, the last title.
    const Programme& programme =
        Schedule[(slot % ScheduleLength + ScheduleLength) % ScheduleLength];
    const QString title = QString::fromUtf8(programme.title);
    return {channel.id,
            0,
            start,
            minutes.value_or(programme.minutes) * 60,
            title,
            QStringLiteral("Folge %1").arg(slot + 1000),
            QStringLiteral("%1 auf %2.\nZweite Zeile der Beschreibung.").arg(title, channel.name)};
}

} // namespace

Guide::Guide(const Lineup& lineup, qint64 now, std::optional<int> eventMinutes)
{
    // Rounded down to the minute first, so the boundary lies 61 to 120 seconds ahead: now = 1000
    // gives 960 + 120 = 1080.
    const qint64 boundary = now / 60 * 60 + 120;
    for (qsizetype index = 0; index < lineup.channels.size(); ++index) {
        const LineupChannel& channel = lineup.channels[index];
        QList<GuideEvent> events;
        // The programme running now ends at the boundary; earlier ones before it.
        int slot = int(index) * 3;
        // The start is known only once the duration is, so the event is made with start 0 and then
        // set back from its end. Event minutes must be positive, or neither this loop nor the next
        // would finish.
        for (qint64 end = boundary; end > now - HoursBefore * 3600;) {
            GuideEvent event = makeEvent(channel, --slot, 0, eventMinutes);
            event.start = end - event.duration;
            end = event.start;
            events.prepend(event);
        }
        slot = int(index) * 3;
        for (qint64 start = boundary; start < now + DaysAfter * 86400;) {
            events.append(makeEvent(channel, slot++, start, eventMinutes));
            start = events.last().end();
        }
        // Numbered by position, so ids are unique within a channel. Even one-minute events make
        // only about 5940 numbers, which fits 16 bits.
        for (qsizetype i = 0; i < events.size(); ++i)
            events[i].dvbEventId = quint16(0x1000 + i);
        m_events += events;
    }
}

QList<GuideEvent> Guide::events(quint64 channelId, qint64 now) const
{
    QList<GuideEvent> found;
    for (const GuideEvent& event : m_events) {
        if ((event.channelId & 0xFFFFFFFFFFFF) == (channelId & 0xFFFFFFFFFFFF) && event.end() > now)
            found.append(event);
    }
    // Needed because move() changes a start without reordering the list.
    std::stable_sort(found.begin(), found.end(),
                     [](const GuideEvent& a, const GuideEvent& b) { return a.start < b.start; });
    return found;
}

const GuideEvent* Guide::event(quint64 eventId) const
{
    for (const GuideEvent& event : m_events) {
        if (event.id() == eventId)
            return &event;
    }
    return nullptr;
}

const GuideEvent* Guide::running(quint64 channelId, qint64 now) const
{
    // Compares the full 64-bit id, unlike events(), and the end is exclusive, so back-to-back
    // events never both match.
    for (const GuideEvent& event : m_events) {
        if (event.channelId == channelId && event.start <= now && now < event.end())
            return &event;
    }
    return nullptr;
}

const GuideEvent* Guide::next(quint64 channelId, qint64 now) const
{
    const GuideEvent* next = nullptr;
    for (const GuideEvent& event : m_events) {
        if (event.channelId == channelId && event.start > now &&
            (!next || event.start < next->start))
            next = &event;
    }
    return next;
}

bool Guide::move(quint64 eventId, int minutes)
{
    for (GuideEvent& event : m_events) {
        if (event.id() == eventId) {
            // The id holds no time, so it still finds the event after the move.
            event.start += qint64(minutes) * 60;
            return true;
        }
    }
    return false;
}
