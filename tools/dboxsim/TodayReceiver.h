#pragma once

#include "Lineup.h"
#include "tools/dboxsim/stream/StreamGate.h"

#include <QList>

#include <mutex>
#include <optional>

// Today's receiver as its web server and its stream server see it: the current channel, standby
// and the tuners its streams take. The stream server asks on its own thread, so every call locks.
class TodayReceiver : public StreamGate
{
public:
    TodayReceiver(Lineup lineup, int tuners);

    const Lineup& lineup() const { return m_lineup; }

    const LineupChannel& current() const;
    // Zaps to a known channel (the full 64-bit id); false for any other id.
    bool zap(quint64 id);
    bool standby() const;
    void setStandby(bool standby);
    void setTuners(int tuners);
    // The box's own recording of a channel (a known 64-bit id; nullopt: none): it holds a tuner,
    // and a stream of that channel is refused unless one runs already. Returns the channel's
    // index, or nullopt for no or an unknown channel.
    std::optional<int> setBoxRecording(std::optional<quint64> id);
    bool boxRecords() const;

    // A stream request: "GET /id=<64-bit id>" gets that channel, any other "GET /" line the
    // current one (none in standby). The live picture's tuner serves its own transponder; a
    // stream of another transponder takes a free tuner, else the live tuner if neither a stream
    // nor the box's recording holds it (a full zap: the current channel changes), else it is
    // refused.
    std::optional<int> open(const QByteArray& requestLine) override;
    void close(int channel) override;

private:
    std::optional<int> requestedChannel(const QByteArray& requestLine) const;
    bool takeTuner(const LineupChannel& channel);

    const Lineup m_lineup;
    mutable std::mutex m_mutex;
    int m_current = 0; // index into the lineup's channels
    bool m_standby = false;
    int m_tuners;
    std::optional<int> m_boxRecording;
    QList<int> m_streams; // the channel of each running stream
};
