#include "ProgramStreamWriter.h"

#include "CaptureTexts.h"
#include "ProgramStreamTail.h"
#include "StreamCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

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
    : m_splitBytes(splitBytes), m_reports(reports), m_parts(path, reports),
      m_splitting(splitBytes > 0)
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
    m_parts.createFirst();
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
    openMuxerOrStop();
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
    if (!file().failed())
        openMuxerOrStop();
}

void ProgramStreamWriter::openMuxerOrStop()
{
    if (const int error = openMuxer(); error < 0)
        stopWriting(CaptureTexts::muxerError(error));
}

int ProgramStreamWriter::openMuxer()
{
    m_bytesToMuxer = 0;
    m_bytesFromMuxer = 0;
    if (!m_packet)
        m_packet.reset(av_packet_alloc());
    if (!m_packet)
        return AVERROR(ENOMEM);
    int result = avformat_alloc_output_context2(&m_muxer, nullptr, "vob", nullptr);
    if (result < 0)
        return result;
    for (const StreamFormat& format : std::as_const(m_streams)) {
        if (result = declareStream(format); result < 0)
            break;
    }
    // The muxer paces its clock by the mux rate it derives from the declared bit rates; a
    // broadcast above its declaration would make it queue without end. Declaring more is harmless.
    if (result >= 0)
        result = av_opt_set_int(m_muxer->priv_data, "muxrate", MuxRate, 0);
    if (result >= 0)
        result = attachOutput();
    if (result >= 0)
        result = avformat_write_header(m_muxer, nullptr);
    // A muxer whose header failed is not used again: no trailer after it.
    if (result < 0)
        freeMuxer();
    return result;
}

int ProgramStreamWriter::declareStream(const StreamFormat& format)
{
    AVStream* stream = avformat_new_stream(m_muxer, nullptr);
    if (!stream)
        return AVERROR(ENOMEM);
    AVCodecParameters* codec = stream->codecpar;
    codec->codec_type = format.isVideo() ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    codec->codec_id = codecOf(format);
    codec->bit_rate = format.bitRate;
    codec->width = format.width;
    codec->height = format.height;
    codec->sample_rate = format.sampleRate;
    stream->time_base = AVRational{1, 90000};
    if (!format.isVideo() || format.videoBufferBytes <= 0)
        return 0;
    size_t size = 0;
    AVCPBProperties* buffer = av_cpb_properties_alloc(&size);
    if (!buffer)
        return AVERROR(ENOMEM);
    buffer->buffer_size = format.videoBufferBytes * 8;
    buffer->max_bitrate = format.bitRate;
    const int result = av_stream_add_side_data(stream, AV_PKT_DATA_CPB_PROPERTIES,
                                               reinterpret_cast<std::uint8_t*>(buffer), size);
    if (result < 0)
        av_free(buffer); // taken over only on success
    return result;
}

int ProgramStreamWriter::attachOutput()
{
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(AvioBufferSize));
    if (!buffer)
        return AVERROR(ENOMEM);
    m_muxer->pb =
        avio_alloc_context(buffer, AvioBufferSize, 1, this, nullptr, writeToFile, nullptr);
    if (!m_muxer->pb) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    // Without it the muxer empties the buffer after every pack: many small writes.
    m_muxer->pb->min_packet_size = AvioBufferSize;
    return 0;
}

int ProgramStreamWriter::writeToFile(void* opaque, std::uint8_t* data, int size)
{
    // The muxer hands over whole packs (a full buffer, or what a flush finds between two
    // frames), so a failed write ends the file after a pack.
    auto* self = static_cast<ProgramStreamWriter*>(opaque);
    self->m_bytesFromMuxer += size;
    return self->file().write(reinterpret_cast<const char*>(data), size) ? size : AVERROR(EIO);
}

void ProgramStreamWriter::closeMuxer()
{
    if (!m_muxer)
        return;
    const int result = av_write_trailer(m_muxer);
    freeMuxer();
    // A failed write is the file's to tell.
    if (result < 0 && !file().failed())
        m_reports.message(
            CaptureTexts::muxerNotFinished(file().path(), CaptureTexts::muxerError(result)));
}

void ProgramStreamWriter::freeMuxer()
{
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
    if (sequenceStart && m_splitting && file().size() >= m_splitBytes) {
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
    if (file().failed()) {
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
    auto next = m_parts.createNext();
    if (!next) {
        m_splitting = false;
        return;
    }
    closeMuxer();
    if (!m_parts.moveTo(std::move(next))) {
        writeFailed();
        return;
    }
    m_framesInPart = 0;
    openMuxerOrStop();
}

void ProgramStreamWriter::writeFailed()
{
    stopWriting(file().errorString());
}

void ProgramStreamWriter::stopWriting(const QString& reason)
{
    m_failed = true;
    closeMuxer();
    file().close();
    endAfterLastWholePicture(file().path());
    // The cut shortened the file behind its writer's back.
    m_parts.endedOnError();
    m_reports.message(CaptureTexts::writeFailed(file().path(), reason));
}

void ProgramStreamWriter::flush()
{
    if (m_failed || !m_parts.current())
        return;
    if (m_muxer)
        avio_flush(m_muxer->pb);
    if (!file().flush())
        writeFailed();
}

void ProgramStreamWriter::finish()
{
    if (!m_parts.current() || m_failed)
        return;
    closeMuxer();
    if (m_framesInPart == 0) {
        m_reports.message(CaptureTexts::noDataReceived(file().path()));
        m_parts.discardCurrent();
        return;
    }
    file().close();
    if (file().failed())
        writeFailed();
}

void ProgramStreamWriter::discard()
{
    m_parts.discardCurrent();
}

qint64 ProgramStreamWriter::bytesWritten() const
{
    return m_parts.bytesWritten();
}

QStringList ProgramStreamWriter::files() const
{
    return m_parts.files();
}

QString ProgramStreamWriter::stateText() const
{
    return m_parts.stateText(m_muxer != nullptr);
}
