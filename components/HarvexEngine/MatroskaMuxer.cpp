#include "MatroskaMuxer.h"

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

constexpr int AvioBufferSize = 64 * 1024;
constexpr AVRational Clock{1, 90000};
// A cluster ends after a second, so that a file cut short loses little.
constexpr int ClusterMs = 1000;
constexpr int ClusterBytes = 4 * 1024 * 1024;
// The muxer puts the streams in time order: a stream that sends nothing for a while (subtitles,
// a sound track that fell silent) holds up the others for this long at most.
constexpr std::int64_t MaxInterleaveMicroseconds = 2000000;

} // namespace

MatroskaMuxer::MatroskaMuxer(OutputFile& file) : m_file(file) {}

MatroskaMuxer::~MatroskaMuxer()
{
    release();
}

int MatroskaMuxer::open(const QList<Track>& tracks)
{
    const int result = start(tracks);
    if (result < 0)
        release();
    return result;
}

int MatroskaMuxer::start(const QList<Track>& tracks)
{
    m_packet = av_packet_alloc();
    int result = m_packet ? avformat_alloc_output_context2(&m_context, nullptr, "matroska", nullptr)
                          : AVERROR(ENOMEM);
    if (result < 0)
        return result;
    for (const Track& track : tracks) {
        AVStream* stream = avformat_new_stream(m_context, nullptr);
        if (!stream)
            return AVERROR(ENOMEM);
        if ((result = avcodec_parameters_copy(stream->codecpar, track.parameters)) < 0)
            return result;
        stream->time_base = Clock;
        if (!track.language.isEmpty())
            av_dict_set(&stream->metadata, "language", qPrintable(track.language), 0);
    }
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(AvioBufferSize));
    if (!buffer)
        return AVERROR(ENOMEM);
    m_position = m_file.size();
    m_context->pb =
        avio_alloc_context(buffer, AvioBufferSize, 1, this, nullptr, writeToFile, seekInFile);
    if (!m_context->pb) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    m_context->max_interleave_delta = MaxInterleaveMicroseconds;
    // The units come as Matroska keeps them; a filter the muxer adds would hand it a new codec
    // configuration, which it writes over the header's.
    m_context->flags &= ~AVFMT_FLAG_AUTO_BSF;
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "cluster_time_limit", ClusterMs, 0);
    av_dict_set_int(&options, "cluster_size_limit", ClusterBytes, 0);
    // A checksum over every cluster cost a tenth of the capture's time; no player needs it.
    av_dict_set_int(&options, "write_crc32", 0, 0);
    result = avformat_write_header(m_context, &options);
    av_dict_free(&options);
    return result;
}

int MatroskaMuxer::write(int track, const AccessUnit& unit, bool keyFrame)
{
    if (!m_context)
        return AVERROR(EINVAL);
    // The muxer copies the bytes before it returns: they belong to the parser.
    m_packet->data = const_cast<std::uint8_t*>(unit.data);
    m_packet->size = unit.size;
    m_packet->stream_index = track;
    m_packet->pts = unit.pts;
    m_packet->dts = unit.dts;
    m_packet->duration = unit.ticks;
    m_packet->flags = keyFrame ? AV_PKT_FLAG_KEY : 0;
    m_packet->time_base = Clock;
    av_packet_rescale_ts(m_packet, Clock, m_context->streams[track]->time_base);
    const int result = av_interleaved_write_frame(m_context, m_packet);
    av_packet_unref(m_packet);
    return result;
}

void MatroskaMuxer::flush()
{
    if (m_context)
        avio_flush(m_context->pb);
}

int MatroskaMuxer::close()
{
    if (!m_context)
        return 0;
    const int result = av_write_trailer(m_context);
    release();
    return result;
}

void MatroskaMuxer::release()
{
    if (m_context && m_context->pb) {
        avio_flush(m_context->pb);
        av_freep(&m_context->pb->buffer);
        avio_context_free(&m_context->pb);
    }
    avformat_free_context(m_context);
    m_context = nullptr;
    av_packet_free(&m_packet);
}

int MatroskaMuxer::writeToFile(void* opaque, std::uint8_t* data, int size)
{
    auto* self = static_cast<MatroskaMuxer*>(opaque);
    return self->writeAtPosition(reinterpret_cast<const char*>(data), size) ? size : AVERROR(EIO);
}

// New bytes are appended; the end's corrections go over the header written before.
bool MatroskaMuxer::writeAtPosition(const char* data, int size)
{
    const qint64 end = m_file.size();
    const qsizetype over = qsizetype(std::clamp<qint64>(end - m_position, 0, size));
    if (over > 0 && !m_file.overwrite(m_position, data, over))
        return false;
    if (over < size && !m_file.write(data + over, size - over))
        return false;
    m_position += size;
    return true;
}

std::int64_t MatroskaMuxer::seekInFile(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<MatroskaMuxer*>(opaque);
    const qint64 end = self->m_file.size();
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return end;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += self->m_position;
        break;
    case SEEK_END:
        offset += end;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // The muxer only goes back into what it wrote.
    if (offset < 0 || offset > end)
        return AVERROR(EINVAL);
    self->m_position = offset;
    return offset;
}
