/*
 * Runs one recording and gathers what is known about it at the end. start picks the capture call
 * for the format and hands over this object as the callback; messages, state changes and data flow
 * are passed on to the owner's callback, while the final capture result is kept. stop ends the
 * process, and result combines that kept outcome with the programme, files and times.
 */
#include "Recording.h"

#include <QFileInfo>

// The callback is held by reference, so it has to outlive the recording.
Recording::Recording(Programme programme, RecordingFiles files, QDateTime start,
                     IHarvexProcessCallback& reports)
    : m_programme(std::move(programme)), m_files(std::move(files)), m_start(std::move(start)),
      m_reports(reports)
{
}

Recording::~Recording() = default;

// The process receives a pointer to this object, so the recording must stay at its address while
// reports can arrive. Elementary streams are the remaining case and take no split size.
void Recording::start(const QString& address, Format format, std::int16_t splitSize)
{
    if (format == Format::Matroska) {
        m_process = m_capture.startMatroska(address, m_programme.videoPid, m_programme.audioPids,
                                            m_files.matroska, splitSize, this);
    } else if (format == Format::TransportStream) {
        m_process =
            m_capture.startTransportStream(address, m_programme.videoPid, m_programme.audioPids,
                                           m_files.transportStream, splitSize, this);
    } else if (format == Format::ProgramStream) {
        m_process =
            m_capture.startProgramStream(address, m_programme.videoPid, m_programme.audioPids,
                                         m_files.programStream, splitSize, this);
    } else {
        m_process =
            m_capture.startElementaryStreams(address, m_programme.videoPid, m_programme.audioPids,
                                             m_files.video, m_files.audio, this);
    }
}

void Recording::stop()
{
    // Makes a call before start, or a second call, do nothing.
    if (!m_process)
        return;
    m_process->Stop();
    m_process.reset();
}

namespace {

// Counts up from part 1 and ends at the first number that is no file, so with parts 1, 2 and 4
// present it lists 1 and 2. An empty path adds nothing.
void appendParts(QStringList& written, const QString& firstPart)
{
    if (firstPart.isEmpty())
        return;
    for (int part = 1;; ++part) {
        const QString path = HarvexCapture::partPath(firstPart, part);
        if (!QFileInfo(path).isFile())
            break;
        written << path;
    }
}

} // namespace

// Looks at the disk on each call, so the list can grow while the recording runs.
QStringList Recording::filesSoFar() const
{
    QStringList written;
    appendParts(written, m_files.programStream);
    for (const QString& path : {m_files.video, m_files.audio})
        if (!path.isEmpty() && QFileInfo(path).isFile())
            written << path;
    appendParts(written, m_files.transportStream);
    appendParts(written, m_files.matroska);
    return written;
}

RecordingResult Recording::result(const QDateTime& end) const
{
    RecordingResult result;
    result.title = m_programme.epgTitle;
    result.channel = m_programme.channelName;
    result.start = m_start;
    // The PC's clock may be set back during a recording: a start at 20:00:10 and an end at
    // 20:00:05 give -5 seconds, reported as 0.
    result.durationSeconds = std::max<qint64>(0, m_start.secsTo(end));
    result.files = m_files;
    result.logText = m_logText;
    // Holds the capture's outcome once OnFinished has been called, so a result wanted with it must
    // be taken after that.
    result.capture = m_captured;
    return result;
}

void Recording::OnMessage(const QString& sMessage)
{
    m_reports.OnMessage(sMessage);
}

void Recording::OnStateChange(const QString& sName, const QString& sState)
{
    m_reports.OnStateChange(sName, sState);
}

void Recording::OnDataFlow(bool flowing)
{
    m_reports.OnDataFlow(flowing);
}

void Recording::OnFinished(const CaptureResult& result)
{
    // Stored for result() and, unlike the other reports, not passed on.
    m_captured = result;
}
