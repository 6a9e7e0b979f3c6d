/*
 * Compares a PID's packet count with the last one seen and reports a standstill once; the silent
 * flag then holds until the count changes.
 */
#include "PidSilenceWatch.h"

#include "CaptureTexts.h"
#include "ReportSink.h"

void PidSilenceWatch::observe(int pid, qint64 packets, qint64 streamMs, const QTime& clock)
{
    Watched& watched = m_pids[pid];
    if (packets != watched.packets) {
        watched.packets = packets;
        watched.lastDataMs = streamMs;
        watched.lastData = clock;
        if (watched.silent)
            m_reports.message(CaptureTexts::dataBackOnPid(pid));
        watched.silent = false;
        return;
    }
    // With the last data at 12000 ms, the message comes at the first call from 17000 ms on.
    if (packets == 0 || watched.silent || streamMs - watched.lastDataMs < SilenceMs)
        return;
    watched.silent = true;
    m_reports.message(CaptureTexts::noMoreDataOnPid(pid, watched.lastData));
}
