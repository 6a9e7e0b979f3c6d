#pragma once

#include <QHash>
#include <QTime>

class ReportSink;

// Tells the user once when a recorded PID has sent nothing for a while (the broadcaster changed
// its PIDs, a radio channel paused) and once when its data come back. A PID is watched from its
// first data on: one that never sends is the recording start's business.
class PidSilenceWatch
{
public:
    static constexpr qint64 SilenceMs = 5000;

    explicit PidSilenceWatch(ReportSink& reports) : m_reports(reports) {}

    // About once a second for each recorded PID: the packets seen on it so far. `streamMs` is a
    // clock that runs only while the stream delivers data, so a broken connection is not every
    // PID's silence; `clock` is the time of day for the texts.
    void observe(int pid, qint64 packets, qint64 streamMs, const QTime& clock);

private:
    struct Watched
    {
        qint64 packets = 0;
        qint64 lastDataMs = 0;
        QTime lastData;
        bool silent = false;
    };

    ReportSink& m_reports;
    QHash<int, Watched> m_pids;
};
