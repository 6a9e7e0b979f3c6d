/*
 * Writes the bare payloads of one video and one audio PID into two separate files. create() opens
 * them before any data arrives, begin() notes whether the audio PID is among the first streams,
 * and write() then routes units by PID until finish() or discard() ends the files. Audio that
 * turns up later enters through addStream(). File errors are not thrown while recording: check()
 * looks for them after each operation and reports them to the sink.
 */
#include "ElementaryStreamWriter.h"

#include "CaptureTexts.h"
#include "SilentAudio.h"
#include "ZedBasicObjects/ComError.h"

ElementaryStreamWriter::ElementaryStreamWriter(int videoPid, const QString& videoPath, int audioPid,
                                               const QString& audioPath, ReportSink& reports)
    : m_reports(reports)
{
    // A target that is left out keeps PID 0 and a null file; the other methods test for that null
    // before they touch the file.
    if (videoPid != 0 && !videoPath.isEmpty())
        m_video = Target{videoPid, std::make_unique<OutputFile>(videoPath)};
    if (audioPid != 0 && !audioPath.isEmpty())
        m_audio = Target{audioPid, std::make_unique<OutputFile>(audioPath)};
}

void ElementaryStreamWriter::create()
{
    for (Target* target : {&m_video, &m_audio}) {
        if (!target->file)
            continue;
        bool exists = false;
        if (!target->file->create(&exists)) {
            // The video file is created first, so when the audio file fails, the video file just
            // made is discarded and the failed start leaves nothing behind.
            if (target == &m_audio && m_video.file)
                m_video.file->discard();
            const QString path = target->file->path();
            if (exists)
                throw ComError(FileExists, CaptureTexts::fileExists(path));
            throw ComError(PathAccessError,
                           CaptureTexts::fileNotCreated(path, target->file->errorString()));
        }
        m_reports.message(CaptureTexts::fileCreated(target->file->path()));
    }
}

void ElementaryStreamWriter::begin(const QList<StreamFormat>& streams)
{
    m_begun = true;
    for (const StreamFormat& format : streams) {
        // If the audio PID is not listed, m_audioRecorded stays false: write() drops its units and
        // failed() counts the audio as gone until addStream() brings it in.
        if (format.pid == m_audio.pid)
            m_audioRecorded = true;
    }
}

void ElementaryStreamWriter::addStream(const StreamFormat& stream, std::int64_t lateTicks)
{
    if (stream.pid != m_audio.pid || !m_audio.file)
        return;
    m_audioRecorded = true;
    // The file has no timestamps: silence up to the first frame keeps it in step with the
    // picture.
    const int missing =
        stream.frameTicks > 0 ? int((lateTicks + stream.frameTicks / 2) / stream.frameTicks) : 0;
    // The count is the delay rounded to the nearest whole frame: 5000 ticks late at 2160 ticks a
    // frame gives (5000 + 1080) / 2160 = 2. A frame length of 0 gives no silence instead of a
    // division by zero.
    const QByteArray silence = silentAudioFrames(stream, missing);
    m_audio.file->write(silence.constData(), silence.size());
    check(m_audio);
}

void ElementaryStreamWriter::write(const MediaUnit& unit)
{
    // Every PID but the video's selects the audio target at first; the PID comparison below then
    // drops units that belong to neither.
    Target& target = unit.pid == m_video.pid ? m_video : m_audio;
    if (unit.pid != target.pid || !target.file || (&target == &m_audio && !m_audioRecorded))
        return;
    target.file->write(unit.payload.constData(), unit.payload.size());
    check(target);
}

void ElementaryStreamWriter::check(Target& target)
{
    // The reported flag limits this to one close and one message per file, however often a failed
    // file is checked again.
    if (!target.file->failed() || target.reported)
        return;
    target.reported = true;
    target.file->close();
    m_reports.message(CaptureTexts::writeFailed(target.file->path(), target.file->errorString()));
}

void ElementaryStreamWriter::flush()
{
    for (Target* target : {&m_video, &m_audio}) {
        if (target->file) {
            target->file->flush();
            check(*target);
        }
    }
}

void ElementaryStreamWriter::finish()
{
    for (Target* target : {&m_video, &m_audio}) {
        if (!target->file)
            continue;
        // Only an empty file that did not fail is removed here; a failed one goes on to check(),
        // which reports it if that has not been done yet.
        if (target->file->size() == 0 && !target->file->failed()) {
            target->file->discard();
            target->discarded = true;
            m_reports.message(CaptureTexts::noDataReceived(target->file->path()));
            continue;
        }
        // Closing comes before the check so that an error that shows only on closing is still
        // reported.
        target->file->close();
        check(*target);
    }
}

void ElementaryStreamWriter::discard()
{
    for (Target* target : {&m_video, &m_audio}) {
        // finish() may already have discarded an empty file; the flag prevents a second discard
        // and keeps the path out of files().
        if (target->file && !target->discarded) {
            target->file->discard();
            target->discarded = true;
        }
    }
}

bool ElementaryStreamWriter::failed() const
{
    const bool videoGone = !m_video.file || m_video.file->failed();
    // Audio missing from the streams counts as gone only after begin(), since before that it is
    // not known whether it will be recorded. With a failed video file and no audio stream the
    // whole output has failed, though a later addStream() can change that.
    const bool audioGone = !m_audio.file || m_audio.file->failed() || (m_begun && !m_audioRecorded);
    return videoGone && audioGone;
}

qint64 ElementaryStreamWriter::bytesWritten() const
{
    return (m_video.file ? m_video.file->size() : 0) + (m_audio.file ? m_audio.file->size() : 0);
}

QStringList ElementaryStreamWriter::files() const
{
    QStringList paths;
    for (const Target* target : {&m_video, &m_audio}) {
        if (target->file && !target->discarded)
            paths.append(target->file->path());
    }
    return paths;
}

QString ElementaryStreamWriter::stateText() const
{
    if (failed())
        return CaptureTexts::writeStopped();
    if (!m_begun)
        return CaptureTexts::waitingForPicture();
    return CaptureTexts::writingFiles(bytesWritten());
}
