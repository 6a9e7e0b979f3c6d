/*
 * Keeps the state of the simulated box and decides whether a stream may start. The current
 * channel, the box's recording and the running streams are all held as indexes into the lineup. A
 * mutex guards what changes; the lineup itself is not changed by any method here and is read
 * without it. open() works out the channel from the request line, asks takeTuner() for a tuner and
 * notes the stream, and close() must follow once for each stream that was opened.
 */
#include "TodayReceiver.h"

#include <QSet>

TodayReceiver::TodayReceiver(Lineup lineup, int tuners)
    : m_lineup(std::move(lineup)), m_tuners(tuners)
{
}

const LineupChannel& TodayReceiver::current() const
{
    const std::lock_guard lock(m_mutex);
    // The reference outlives the lock because the channels stay in place; a later zap changes only
    // the index.
    return m_lineup.channels[m_current];
}

bool TodayReceiver::zap(quint64 id)
{
    const LineupChannel* channel = m_lineup.find(id);
    if (!channel)
        return false;
    const std::lock_guard lock(m_mutex);
    // The distance from the first element is the index, which relies on find() returning a pointer
    // into this same list.
    m_current = int(channel - m_lineup.channels.data());
    return true;
}

bool TodayReceiver::standby() const
{
    const std::lock_guard lock(m_mutex);
    return m_standby;
}

void TodayReceiver::setStandby(bool standby)
{
    const std::lock_guard lock(m_mutex);
    m_standby = standby;
}

void TodayReceiver::setTuners(int tuners)
{
    const std::lock_guard lock(m_mutex);
    // Running streams go on even when the count drops below what they use; the new count matters
    // at the next takeTuner().
    m_tuners = tuners;
}

std::optional<int> TodayReceiver::setBoxRecording(std::optional<quint64> id)
{
    const LineupChannel* channel = id ? m_lineup.find(*id) : nullptr;
    const std::lock_guard lock(m_mutex);
    m_boxRecording =
        channel ? std::optional(int(channel - m_lineup.channels.data())) : std::nullopt;
    return m_boxRecording;
}

bool TodayReceiver::boxRecords() const
{
    const std::lock_guard lock(m_mutex);
    return m_boxRecording.has_value();
}

std::optional<int> TodayReceiver::requestedChannel(const QByteArray& requestLine) const
{
    // "id=" right after "GET /", read as the box's "%llx" reads it: hex digits up to the first
    // other character.
    if (!requestLine.startsWith("GET /id="))
        return std::nullopt;
    QByteArray digits = requestLine.mid(8);
    if (digits.startsWith("0x") || digits.startsWith("0X"))
        digits = digits.mid(2);
    qsizetype length = 0;
    // Sixteen hex digits fill 64 bits, so the conversion cannot overflow. "GET /id=1f HTTP/1.0"
    // stops at the blank and gives 0x1f. With no digit at all the conversion fails and no channel
    // is requested.
    while (length < digits.size() && length < 16 && std::isxdigit(uchar(digits[length])))
        ++length;
    bool ok = false;
    const quint64 id = digits.left(length).toULongLong(&ok, 16);
    const LineupChannel* channel = ok ? m_lineup.find(id) : nullptr;
    if (!channel)
        return std::nullopt;
    return int(channel - m_lineup.channels.data());
}

std::optional<int> TodayReceiver::open(const QByteArray& requestLine)
{
    const std::optional<int> requested = requestedChannel(requestLine);
    // Taken only now, as requestedChannel() reads nothing but the lineup. It is held to the end,
    // so that checking for a tuner and adding the stream are one step.
    const std::lock_guard lock(m_mutex);
    // An unknown id gets the current channel, which standby has none of.
    if (!requested && m_standby)
        return std::nullopt;
    const int index = requested.value_or(m_current);
    // A channel the box records takes a new stream only if one of it is already running.
    if (index == m_boxRecording && !m_streams.contains(index))
        return std::nullopt;
    if (!takeTuner(m_lineup.channels[index]))
        return std::nullopt;
    // One entry per stream, so a channel streamed twice is listed twice.
    m_streams.append(index);
    return index;
}

// The caller must hold the lock. Tuners are counted by transponder, since channels on the same one
// share a tuner.
bool TodayReceiver::takeTuner(const LineupChannel& channel)
{
    QSet<quint64> streamed;
    for (const int stream : std::as_const(m_streams))
        streamed.insert(m_lineup.channels[stream].transponder());
    if (m_boxRecording)
        streamed.insert(m_lineup.channels[*m_boxRecording].transponder());
    const std::optional<quint64> live =
        m_standby ? std::nullopt : std::optional(m_lineup.channels[m_current].transponder());
    if (channel.transponder() == live || streamed.contains(channel.transponder()))
        return true;
    QSet<quint64> used = streamed;
    if (live)
        used.insert(*live);
    if (used.size() < m_tuners)
        return true;
    // All tuners are busy, so only live viewing can give way, and only if no stream or recording
    // needs its transponder. With two tuners, live on A and a stream on B, a request on C moves
    // the live channel to C. In standby there is no live channel to move, and the request is
    // refused.
    if (!live || streamed.contains(*live))
        return false;
    m_current = int(&channel - m_lineup.channels.data());
    return true;
}

void TodayReceiver::close(int channel)
{
    const std::lock_guard lock(m_mutex);
    // Removes a single entry, so other streams of the same channel keep its transponder in use.
    m_streams.removeOne(channel);
}
