#include "ProgramStreamWriter.h"

#include "CaptureTexts.h"
#include "HarvexCapture.h"
#include "ProgramStreamTail.h"
#include "StreamCodec.h"
#include "ZedBasicObjects/ComError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <QFileInfo>

#include <utility>

namespace {

// The "vob" muxer writes packs of 2048 bytes; a buffer of whole packs is handed over whole.
constexpr int AvioBufferSize = 32 * 2048;
constexpr std::int64_t MuxRate = 40000000; // bit/s, well above any SD broadcast
// The muxer holds data back only to interleave it by time, a second or two of the stream (under
// 4 MB at 15 Mbit/s). A stream whose timestamps hardly advance would make it hold everything.
constexpr qint64 MaxMuxerBytes = 32 * 1024 * 1024;

} // namespace

ProgramStreamWriter::ProgramStreamWriter(const QString& path, qint64 splitBytes,
                                         ReportSink& reports)
    : m_path(path), m_splitBytes(splitBytes), m_reports(reports), m_splitting(splitBytes > 0),
      m_packet(av_packet_alloc())
{
}

void ProgramStreamWriter::PacketDeleter::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

ProgramStreamWriter::~ProgramStreamWriter()
{
    closeMuxer();
}

void ProgramStreamWriter::create()
{
    m_file = std::make_unique<OutputFile>(HarvexCapture::partPath(m_path, m_part));
    bool exists = false;
    if (!m_file->create(&exists)) {
        const QString path = m_file->path();
        if (exists)
            throw ComError(FileExists, CaptureTexts::fileExists(path));
        throw ComError(PathAccessError, CaptureTexts::fileNotCreated(path, m_file->errorString()));
    }
    m_reports.message(CaptureTexts::fileCreated(m_file->path()));
}

void ProgramStreamWriter::begin(const QList<StreamFormat>& streams)
{
    for (const StreamFormat& stream : streams) {
        m_streamOfPid.insert(stream.pid, static_cast<int>(m_streams.size()));
        m_streams.append(stream);
        if (stream.isVideo())
            m_videoPid = stream.pid;
    }
    if (m_videoPid == 0)
        m_partStart.withoutVideo();
    if (!openMuxer())
        writeFailed();
}

void ProgramStreamWriter::addStream(const StreamFormat& stream, std::int64_t)
{
    // Its timestamps place it; nothing to fill.
    m_streamOfPid.insert(stream.pid, static_cast<int>(m_streams.size()));
    m_streams.append(stream);
    m_restartPending = true;
}

void ProgramStreamWriter::restartMuxer()
{
    // The muxer writes out all it holds; the new one declares every stream again.
    closeMuxer();
    if (!m_file->failed() && !openMuxer())
        writeFailed();
}

bool ProgramStreamWriter::openMuxer()
{
    m_bytesToMuxer = 0;
    m_bytesFromMuxer = 0;
    if (avformat_alloc_output_context2(&m_muxer, nullptr, "vob", nullptr) < 0)
        return false;
    for (const StreamFormat& format : std::as_const(m_streams)) {
        AVStream* stream = avformat_new_stream(m_muxer, nullptr);
        AVCodecParameters* codec = stream->codecpar;
        codec->codec_type = format.isVideo() ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
        codec->codec_id = codecOf(format);
        codec->bit_rate = format.bitRate;
        codec->width = format.width;
        codec->height = format.height;
        codec->sample_rate = format.sampleRate;
        stream->time_base = AVRational{1, 90000};
        if (format.isVideo() && format.videoBufferBytes > 0) {
            size_t size = 0;
            AVCPBProperties* buffer = av_cpb_properties_alloc(&size);
            buffer->buffer_size = format.videoBufferBytes * 8;
            buffer->max_bitrate = format.bitRate;
            av_stream_add_side_data(stream, AV_PKT_DATA_CPB_PROPERTIES,
                                    reinterpret_cast<std::uint8_t*>(buffer), size);
        }
    }
    // The muxer paces its clock by the mux rate it derives from the declared bit rates; a
    // broadcast above its declaration would make it queue without end. Declaring more is harmless.
    av_opt_set_int(m_muxer->priv_data, "muxrate", MuxRate, 0);
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(AvioBufferSize));
    m_muxer->pb =
        avio_alloc_context(buffer, AvioBufferSize, 1, this, nullptr, writeToFile, nullptr);
    // Without it the muxer empties the buffer after every pack: many small writes.
    m_muxer->pb->min_packet_size = AvioBufferSize;
    return avformat_write_header(m_muxer, nullptr) >= 0;
}

int ProgramStreamWriter::writeToFile(void* opaque, std::uint8_t* data, int size)
{
    // The muxer hands over whole packs (a full buffer, or what a flush finds between two
    // frames), so a failed write ends the file after a pack.
    auto* self = static_cast<ProgramStreamWriter*>(opaque);
    self->m_bytesFromMuxer += size;
    return self->m_file->write(reinterpret_cast<const char*>(data), size) ? size : AVERROR(EIO);
}

void ProgramStreamWriter::closeMuxer()
{
    if (!m_muxer)
        return;
    av_write_trailer(m_muxer);
    if (m_muxer->pb) {
        av_freep(&m_muxer->pb->buffer);
        avio_context_free(&m_muxer->pb);
    }
    avformat_free_context(m_muxer);
    m_muxer = nullptr;
}

void ProgramStreamWriter::write(const MediaUnit& unit)
{
    if (m_failed || !m_muxer)
        return;
    const auto stream = m_streamOfPid.constFind(unit.pid);
    if (stream == m_streamOfPid.cend())
        return;
    const bool isVideo = unit.pid == m_videoPid;
    const bool sequenceStart = isVideo && unit.picture.sequenceStart;
    if (sequenceStart && m_splitting && m_file->size() >= m_splitBytes) {
        startNextPart();
        m_partStart.restart();
    }
    if (m_failed || m_partStart.judge(unit, isVideo) == CleanStart::Verdict::Drop)
        return;
    if (std::exchange(m_restartPending, false))
        restartMuxer();
    if (m_failed)
        return;

    // The muxer copies the bytes into its own buffers before it returns, and takes the units in
    // the order the receiver sent them, which its buffer model expects.
    AVPacket* packet = m_packet.get();
    packet->data =
        const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(unit.payload.constData()));
    packet->size = static_cast<int>(unit.payload.size());
    packet->stream_index = *stream;
    packet->pts = unit.pts;
    packet->dts = unit.dts;
    packet->duration = unit.ticks;
    packet->flags = sequenceStart ? AV_PKT_FLAG_KEY : 0;
    const int result = av_write_frame(m_muxer, packet);
    ++m_framesInPart;
    m_bytesToMuxer += unit.payload.size();
    if (m_file->failed()) {
        writeFailed();
    } else if (result < 0) {
        m_reports.message(CaptureTexts::unitRefused(unit.pid, CaptureTexts::muxerError(result)));
    } else if (m_bytesToMuxer - m_bytesFromMuxer > MaxMuxerBytes) {
        if (!std::exchange(m_overflowReported, true))
            m_reports.message(CaptureTexts::timestampsUnusable(m_bytesToMuxer - m_bytesFromMuxer));
        restartMuxer();
    }
}

void ProgramStreamWriter::startNextPart()
{
    auto next = std::make_unique<OutputFile>(HarvexCapture::partPath(m_path, m_part + 1));
    bool exists = false;
    if (!next->create(&exists)) {
        // Nothing is overwritten and nothing lost: the current part simply grows.
        m_splitting = false;
        m_reports.message(exists ? CaptureTexts::nextPartTaken(next->path(), m_file->path())
                                 : CaptureTexts::fileNotCreated(next->path(), next->errorString()));
        return;
    }
    closeMuxer();
    m_file->close();
    if (m_file->failed()) {
        writeFailed();
        return;
    }
    m_earlierParts += m_file->size();
    m_file = std::move(next);
    ++m_part;
    m_framesInPart = 0;
    m_reports.message(CaptureTexts::fileCreated(m_file->path()));
    if (!openMuxer())
        writeFailed();
}

void ProgramStreamWriter::writeFailed()
{
    m_failed = true;
    closeMuxer();
    m_file->close();
    endAfterLastWholePicture(m_file->path());
    // The cut shortened the file behind its writer's back.
    m_failedPartBytes = QFileInfo(m_file->path()).size();
    m_reports.message(CaptureTexts::writeFailed(m_file->path(), m_file->errorString()));
}

void ProgramStreamWriter::flush()
{
    if (m_failed || !m_file)
        return;
    if (m_muxer)
        avio_flush(m_muxer->pb);
    if (!m_file->flush())
        writeFailed();
}

void ProgramStreamWriter::finish()
{
    if (!m_file || m_failed)
        return;
    closeMuxer();
    if (m_framesInPart == 0) {
        m_file->discard();
        m_reports.message(CaptureTexts::noDataReceived(m_file->path()));
        m_discarded = true;
        return;
    }
    m_file->close();
    if (m_file->failed())
        writeFailed();
}

qint64 ProgramStreamWriter::bytesWritten() const
{
    if (m_failed)
        return m_earlierParts + m_failedPartBytes;
    return m_earlierParts + (m_file && !m_discarded ? m_file->size() : 0);
}

QStringList ProgramStreamWriter::files() const
{
    QStringList parts;
    for (int part = 1; part <= (m_discarded ? m_part - 1 : m_part); ++part)
        parts.append(HarvexCapture::partPath(m_path, part));
    return parts;
}

QString ProgramStreamWriter::stateText() const
{
    if (m_failed)
        return CaptureTexts::writeStopped();
    if (!m_muxer)
        return CaptureTexts::waitingForPicture();
    return CaptureTexts::writingPart(m_part, m_file->size());
}
