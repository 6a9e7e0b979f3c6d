/*
 * Drives libavcodec's parser: push() feeds it a padded copy of each payload and passes every unit
 * with a known time to the sink before it returns. ticksOf() gives a unit's play time, from which
 * m_nextDts predicts the time of a following unit that has none of its own. The parser and
 * m_nextDts carry over from one push() to the next, so payloads must come in stream order.
 */
#include "AccessUnitParser.h"

#include "FfmpegCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

std::unique_ptr<AccessUnitParser> AccessUnitParser::make(TsCodec codec)
{
    AVCodecParserContext* parser = av_parser_init(ffmpegCodec(codec));
    if (!parser)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    if (!context) {
        av_parser_close(parser);
        return nullptr;
    }
    // H.264 counts fields: its parser gives the field rate unless told so, as its decoder does.
    if (codec == TsCodec::H264)
        context->ticks_per_frame = 2;
    // The constructor is private, which std::make_unique could not reach. From here the object
    // owns both pointers.
    return std::unique_ptr<AccessUnitParser>(new AccessUnitParser(codec, parser, context));
}

AccessUnitParser::AccessUnitParser(TsCodec codec, AVCodecParserContext* parser,
                                   AVCodecContext* context)
    : m_codec(codec), m_parser(parser), m_context(context)
{
}

AccessUnitParser::~AccessUnitParser()
{
    av_parser_close(m_parser);
    avcodec_free_context(&m_context);
}

void AccessUnitParser::push(const QByteArray& payload, std::int64_t pts, std::int64_t dts,
                            const Sink& sink)
{
    // Parsers may read a little past the end of what they are given: a padded copy.
    m_input.assign(payload.cbegin(), payload.cend());
    m_input.resize(m_input.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    const std::uint8_t* data = m_input.data();
    int size = static_cast<int>(payload.size());
    while (size > 0) {
        std::uint8_t* frame = nullptr;
        int frameSize = 0;
        const int used =
            av_parser_parse2(m_parser, m_context, &frame, &frameSize, data, size, pts, dts, 0);
        data += used;
        size -= used;
        // The PES's timestamps belong to where it begins only.
        pts = dts = AV_NOPTS_VALUE;
        if (frameSize > 0) {
            AccessUnit unit{frame, frameSize, m_parser->pts, m_parser->dts, ticksOf()};
            if (unit.dts == AV_NOPTS_VALUE)
                unit.dts = unit.pts;
            if (unit.pts == AV_NOPTS_VALUE) {
                // Within a PES: it follows the unit before it.
                if (m_nextDts < 0)
                    continue;
                // Before any unit has had a timestamp m_nextDts is -1, and units without one are
                // dropped.
                unit.pts = unit.dts = m_nextDts;
            }
            // At least one tick on, so predicted times still advance when the play time is
            // unknown.
            m_nextDts = unit.dts + std::max<std::int64_t>(unit.ticks, 1);
            sink(unit);
        } else if (used <= 0) {
            // Neither a unit nor any bytes consumed: another turn would loop forever.
            break;
        }
    }
}

std::int64_t AccessUnitParser::ticksOf() const
{
    constexpr std::int64_t Clock = 90000;
    if (isVideo(m_codec)) {
        const AVRational rate = m_context->framerate;
        // 25 frames a second give 90000 * 1 / 25 = 3600 ticks.
        return rate.num > 0 && rate.den > 0 ? Clock * rate.den / rate.num : 0;
    }
    const int rate = m_context->sample_rate;
    // 1152 samples at 48000 Hz give 90000 * 1152 / 48000 = 2160 ticks.
    return rate > 0 && m_parser->duration > 0 ? Clock * m_parser->duration / rate : 0;
}

int AccessUnitParser::width() const
{
    return m_parser->width > 0 ? m_parser->width : m_context->width;
}

int AccessUnitParser::height() const
{
    return m_parser->height > 0 ? m_parser->height : m_context->height;
}
