#include "StreamDetails.h"

#include "FfmpegCodec.h"
#include "PesHeader.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Far more than the first frames with their headers.
constexpr qint64 MaxFedBytes = 2 * 1024 * 1024;

AVCodecID parserCodec(TsCodec codec)
{
    // AAC, teletext and subtitles: the codec's name says enough.
    if (!isVideo(codec) && codec != TsCodec::MpegAudio && codec != TsCodec::Ac3 &&
        codec != TsCodec::Eac3)
        return AV_CODEC_ID_NONE;
    return ffmpegCodec(codec);
}

// "5.1", "2.0": full-range channels and the low-frequency one.
QString channelLayout(const AVChannelLayout& layout)
{
    const bool lfe = av_channel_layout_index_from_channel(&layout, AV_CHAN_LOW_FREQUENCY) >= 0;
    return QStringLiteral("%1.%2").arg(layout.nb_channels - (lfe ? 1 : 0)).arg(lfe ? 1 : 0);
}

} // namespace

StreamDetails::StreamDetails(TsCodec codec) : m_codec(codec)
{
    const AVCodecID id = parserCodec(codec);
    if (id != AV_CODEC_ID_NONE) {
        m_parser = av_parser_init(id);
        m_context = avcodec_alloc_context3(nullptr);
    }
    // H.264 counts fields: its parser gives the field rate unless told so, as its decoder does.
    if (m_context && codec == TsCodec::H264)
        m_context->ticks_per_frame = 2;
    m_done = !m_parser || !m_context;
}

StreamDetails::~StreamDetails()
{
    if (m_parser)
        av_parser_close(m_parser);
    avcodec_free_context(&m_context);
}

void StreamDetails::push(const TsPacket& packet)
{
    if (m_done || packet.payloadSize() <= 0)
        return;
    const std::uint8_t* data = packet.payload();
    int size = packet.payloadSize();
    if (packet.unitStart()) {
        PesHeader header;
        if (!header.parse(data, size))
            return;
        data += header.headerLength;
        size -= header.headerLength;
        m_begun = true;
    }
    if (!m_begun)
        return;
    m_fed += size;
    // Parsers may read a little past the end of what they are given: a padded copy.
    m_input.assign(data, data + size);
    m_input.resize(m_input.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    data = m_input.data();
    while (size > 0 && !m_done) {
        std::uint8_t* frame = nullptr;
        int frameSize = 0;
        const int used = av_parser_parse2(m_parser, m_context, &frame, &frameSize, data, size,
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        data += used;
        size -= used;
        // A frame comes out before the bytes that follow it are taken.
        if (frameSize > 0)
            look();
        else if (used <= 0)
            break;
    }
    if (m_fed > MaxFedBytes)
        m_done = true;
}

void StreamDetails::look()
{
    // The first frame may be a false start: joined in the middle of the stream.
    if (++m_frames < 2)
        return;
    if (isVideo(m_codec)) {
        const int width = m_parser->width > 0 ? m_parser->width : m_context->width;
        const int height = m_parser->height > 0 ? m_parser->height : m_context->height;
        if (width <= 0 || height <= 0)
            return;
        m_text = QStringLiteral("%1×%2").arg(width).arg(height);
        if (m_context->framerate.num > 0 && m_context->framerate.den > 0)
            m_text +=
                QStringLiteral(", %1 fps")
                    .arg(QString::number(av_q2d(m_context->framerate), 'g', 4).replace('.', ','));
    } else {
        if (m_context->sample_rate <= 0 || m_context->ch_layout.nb_channels <= 0)
            return;
        m_text = channelLayout(m_context->ch_layout);
        if (m_context->bit_rate > 0)
            m_text += QStringLiteral(" %1 kbit/s").arg(m_context->bit_rate / 1000);
    }
    m_done = true;
}
