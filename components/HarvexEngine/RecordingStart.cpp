/*
 * Takes units PID by PID, identifies each stream, and has a FrameSplitter hand its frames to
 * frame(). Until the output begins, accepted frames queue in m_waiting while ready() weighs what
 * is known; begin() then declares the streams and empties the queue, and later frames go directly
 * to pass(). One CleanStart judges the frames of all streams, so sound and picture share one
 * starting time. finish() has to be called at the end, or what the splitters and the queue still
 * hold is not written.
 */
#include "RecordingStart.h"

#include "CaptureTexts.h"

#include <algorithm>

namespace {

constexpr std::int64_t Second = 90000;
constexpr std::int64_t MaxWait = Second;               // for PIDs not yet told apart
constexpr std::int64_t MaxWaitForPicture = 3 * Second; // GOPs are far shorter
// Three seconds of the richest SD broadcast (15 Mbit/s) take 6 MB: more is a stream whose
// timestamps say nothing, and it is not held back longer.
constexpr qint64 MaxWaitingBytes = 16 * 1024 * 1024;

} // namespace

RecordingStart::RecordingStart(int videoPid, const QList<int>& audioPids, CaptureOutput& output,
                               ReportSink& reports)
    : m_videoPid(videoPid), m_audioPids(audioPids), m_output(output), m_reports(reports),
      m_cleanStart(videoPid != 0)
{
}

RecordingStart::~RecordingStart() = default;

void RecordingStart::push(int streamId, MediaUnit& unit)
{
    if (m_refused.contains(unit.pid))
        return;
    if (!m_formats.contains(unit.pid))
        identify(unit.pid, streamId, unit.payload);
    const auto splitter = m_splitters.find(unit.pid);
    if (splitter != m_splitters.end())
        splitter->second->push(unit);
}

// With an outcome other than the two handled here the PID stays unknown, and push tries again with
// its next unit.
void RecordingStart::identify(int pid, int streamId, const QByteArray& payload)
{
    const Identification found = identifyStream(pid, streamId, payload);
    if (found.outcome == Identification::Outcome::Identified) {
        m_formats.insert(pid, found.format);
        m_splitters[pid] = std::make_unique<FrameSplitter>(
            found.format, [this](MediaUnit& frame) { this->frame(frame); });
        m_reports.message(CaptureTexts::streamFound(pid, found.format.description()));
        if (m_begun)
            m_joining.insert(pid); // it starts late: recorded from its first frame
    } else if (found.outcome == Identification::Outcome::Unsupported) {
        m_refused.insert(pid);
        m_reports.message(CaptureTexts::streamUnsupported(pid, streamId));
    }
}

void RecordingStart::frame(MediaUnit& frame)
{
    const bool isVideo = frame.pid == m_videoPid;
    // remove() is true only once for a PID, so the stream is declared a single time, ahead of its
    // first frame. With a start at 900000 and a frame at 1080000 it joins 180000 ticks, or two
    // seconds, late.
    if (m_begun && m_joining.remove(frame.pid)) {
        m_recorded.append(frame.pid);
        if (m_timedPid == 0)
            m_timedPid = frame.pid;
        const std::int64_t start = m_cleanStart.start().value_or(frame.pts);
        m_output.addStream(m_formats.value(frame.pid),
                           std::max<std::int64_t>(frame.pts - start, 0));
    }
    if (m_begun) {
        if (m_recorded.contains(frame.pid) &&
            m_cleanStart.judge(frame, isVideo) == CleanStart::Verdict::Keep)
            pass(frame);
        return;
    }
    if (m_cleanStart.judge(frame, isVideo) == CleanStart::Verdict::Drop)
        return;
    if (!isVideo) {
        if (!m_firstAudio)
            m_firstAudio = frame.pts;
        // Without a picture for long, the video PID is given up and the sound recorded alone.
        if (m_videoPid != 0 && !m_cleanStart.start() &&
            frame.pts - *m_firstAudio > MaxWaitForPicture)
            giveUpVideo();
    }
    // The size has to be added before the frame is moved into the queue.
    m_waitingBytes += frame.payload.size();
    frame.payload = QByteArray(frame.payload.constData(), frame.payload.size()); // kept: a copy
    m_waiting.push_back(std::move(frame));
    // The time limit above cannot trip when timestamps stand still, so the byte limit gives up the
    // video too. This comes before ready(), which would otherwise go on waiting for a picture.
    if (m_waitingBytes > MaxWaitingBytes && m_videoPid != 0 && !m_cleanStart.start())
        giveUpVideo();
    if (ready())
        begin();
}

void RecordingStart::giveUpVideo()
{
    if (m_refused.contains(m_videoPid))
        return;
    m_refused.insert(m_videoPid);
    m_reports.message(CaptureTexts::noPictureOnPid(m_videoPid));
    m_cleanStart.withoutVideo();
}

bool RecordingStart::ready() const
{
    if (m_waiting.empty())
        return false;
    if (m_videoPid != 0 && !m_refused.contains(m_videoPid) && !m_cleanStart.start())
        return false;
    // Time or bytes can end the wait for audio PIDs still unknown: a queue from 450000 to 540000
    // spans the full second. Without audio PIDs the test below is true at once.
    if (m_waitingBytes > MaxWaitingBytes || m_waiting.back().dts - m_waiting.front().dts >= MaxWait)
        return true;
    return std::all_of(m_audioPids.cbegin(), m_audioPids.cend(), [this](int pid) {
        return m_formats.contains(pid) || m_refused.contains(pid);
    });
}

void RecordingStart::begin()
{
    QList<StreamFormat> streams;
    for (int pid : QList<int>{m_videoPid} + m_audioPids) {
        if (pid == 0 || m_refused.contains(pid))
            continue;
        // Not refused, only silent so far: if the PID is identified later, it joins through
        // m_joining.
        if (!m_formats.contains(pid)) {
            m_reports.message(CaptureTexts::noDataOnPid(pid));
            continue;
        }
        streams.append(m_formats.value(pid));
        m_recorded.append(pid);
    }
    m_begun = true;
    // Video is listed first, so it sets the play time when recorded, else the first audio does.
    // With nothing recorded this is 0, and the first stream to join takes over.
    m_timedPid = m_recorded.value(0);
    m_output.begin(streams);
    for (const MediaUnit& frame : m_waiting) {
        const bool isVideo = frame.pid == m_videoPid;
        // Queued audio is judged again because the picture's start may have become known only
        // after it was queued.
        if (isVideo || m_cleanStart.judge(frame, false) == CleanStart::Verdict::Keep)
            pass(frame);
    }
    m_waiting.clear();
    m_waitingBytes = 0;
}

void RecordingStart::pass(const MediaUnit& frame)
{
    if (frame.pid == m_timedPid) {
        // Pictures may come in decoding order, so both ends are tracked: times 7200, 0 and 3600,
        // each lasting 3600, give 0 to 10800.
        m_firstTime = std::min(m_firstTime.value_or(frame.pts), frame.pts);
        m_endTime = std::max(m_endTime, frame.pts + frame.ticks);
    }
    m_output.write(frame);
}

void RecordingStart::finish()
{
    // The splitters go first, since their last frames may still enter the queue or begin the
    // output themselves. What then waits is written without asking ready().
    for (const auto& splitter : m_splitters)
        splitter.second->finish();
    if (!m_begun && !m_waiting.empty())
        begin();
}

std::int64_t RecordingStart::playTicks() const
{
    return m_firstTime ? m_endTime - *m_firstTime : 0;
}
