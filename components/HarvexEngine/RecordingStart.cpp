#include "RecordingStart.h"

#include "CaptureTexts.h"

namespace {

constexpr std::int64_t Second = 90000;
constexpr std::int64_t MaxWait = Second;               // for PIDs not yet told apart
constexpr std::int64_t MaxWaitForPicture = 3 * Second; // GOPs are far shorter

} // namespace

RecordingStart::RecordingStart(int videoPid, const QList<int>& audioPids, CaptureOutput& output,
                               ReportSink& reports)
    : m_videoPid(videoPid), m_audioPids(audioPids), m_output(output), m_reports(reports)
{
}

void RecordingStart::push(int streamId, MediaUnit& unit)
{
    if (m_begun) {
        pass(unit);
        return;
    }
    if (!m_formats.contains(unit.pid) && !m_refused.contains(unit.pid))
        identify(unit.pid, streamId, unit.payload);
    if (admit(unit))
        m_waiting.push_back(std::move(unit));
    if (ready())
        begin();
}

void RecordingStart::identify(int pid, int streamId, const QByteArray& payload)
{
    const Identification found = identifyStream(pid, streamId, payload);
    if (found.outcome == Identification::Outcome::Identified) {
        m_formats.insert(pid, found.format);
        m_reports.message(CaptureTexts::streamFound(pid, found.format.description()));
    } else if (found.outcome == Identification::Outcome::Unsupported) {
        m_refused.insert(pid);
        m_reports.message(CaptureTexts::streamUnsupported(pid, streamId));
    }
}

bool RecordingStart::admit(const MediaUnit& unit)
{
    if (m_refused.contains(unit.pid))
        return false;
    if (m_videoPid == 0)
        return true;
    if (unit.pid == m_videoPid) {
        if (!m_pictureStart && leadingSequenceHeader(unit.payload) >= 0)
            m_pictureStart = unit.pts;
        return m_pictureStart.has_value();
    }
    if (!m_firstAudio)
        m_firstAudio = unit.dts;
    // Without a picture for long, the video PID is given up and the sound recorded alone.
    if (!m_pictureStart && unit.dts - *m_firstAudio > MaxWaitForPicture) {
        m_refused.insert(m_videoPid);
        m_reports.message(CaptureTexts::noPictureOnPid(m_videoPid));
        m_waiting.clear();
        return true;
    }
    return m_refused.contains(m_videoPid) || (m_pictureStart && unit.pts >= *m_pictureStart);
}

bool RecordingStart::ready() const
{
    if (m_waiting.empty())
        return false;
    if (m_waiting.back().dts - m_waiting.front().dts >= MaxWait)
        return true;
    if (m_videoPid != 0 && !m_pictureStart && !m_refused.contains(m_videoPid))
        return false;
    for (int pid : m_audioPids) {
        if (!m_formats.contains(pid) && !m_refused.contains(pid))
            return false;
    }
    return true;
}

void RecordingStart::begin()
{
    QList<StreamFormat> streams;
    for (int pid : QList<int>{m_videoPid} + m_audioPids) {
        if (pid == 0 || m_refused.contains(pid))
            continue;
        if (!m_formats.contains(pid)) {
            m_reports.message(CaptureTexts::noDataOnPid(pid));
            continue;
        }
        streams.append(m_formats.value(pid));
        m_recorded.append(pid);
    }
    m_begun = true;
    if (streams.isEmpty())
        return;
    m_timedPid = m_recorded.first();
    m_output.begin(streams);
    for (const MediaUnit& unit : m_waiting)
        pass(unit);
    m_waiting.clear();
}

void RecordingStart::pass(const MediaUnit& unit)
{
    if (!m_recorded.contains(unit.pid))
        return;
    if (unit.pid == m_timedPid) {
        if (m_firstTime)
            m_lastStep = unit.dts - m_lastTime;
        else
            m_firstTime = unit.dts;
        m_lastTime = unit.dts;
    }
    m_output.write(unit);
}

void RecordingStart::finish()
{
    if (!m_begun && !m_waiting.empty())
        begin();
}

std::int64_t RecordingStart::playTicks() const
{
    return m_firstTime ? m_lastTime - *m_firstTime + m_lastStep : 0;
}
