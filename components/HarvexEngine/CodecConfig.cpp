/*
 * Extracts the configuration of a codec by sending one access unit through a libavcodec bitstream
 * filter. The codec selects the filter, the unit is copied into a packet, and the result is read
 * from the side data the filter attaches to it. A failure at any step ends in an empty array, not
 * in an exception.
 */
#include "CodecConfig.h"

#include "FfmpegCodec.h"

extern "C" {
#include <libavcodec/bsf.h>
#include <libavcodec/packet.h>
}

namespace {

const char* filterFor(TsCodec codec)
{
    // Video is tested first, so any codec isVideo() accepts gets extract_extradata; of the others
    // only ADTS AAC has a filter.
    if (isVideo(codec))
        return "extract_extradata";
    return codec == TsCodec::AacAdts ? "aac_adtstoasc" : nullptr;
}

// libavcodec's bitstream filter hands the configuration out with the unit.
QByteArray filtered(const AVBitStreamFilter* filter, AVCodecID codecId, AVPacket* packet)
{
    AVBSFContext* context = nullptr;
    QByteArray config;
    if (av_bsf_alloc(filter, &context) < 0)
        return config;
    context->par_in->codec_id = codecId;
    if (av_bsf_init(context) >= 0 && av_bsf_send_packet(context, packet) >= 0 &&
        av_bsf_receive_packet(context, packet) >= 0) {
        size_t size = 0;
        const std::uint8_t* data =
            av_packet_get_side_data(packet, AV_PKT_DATA_NEW_EXTRADATA, &size);
        // The side data belongs to the packet, which codecConfig() frees, so the bytes are copied
        // out here.
        if (data)
            config = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    av_bsf_free(&context);
    return config;
}

} // namespace

bool needsCodecConfig(TsCodec codec)
{
    return filterFor(codec) != nullptr;
}

QByteArray codecConfig(TsCodec codec, const std::uint8_t* unit, int size)
{
    const char* name = filterFor(codec);
    const AVBitStreamFilter* filter = name ? av_bsf_get_by_name(name) : nullptr;
    AVPacket* packet = filter ? av_packet_alloc() : nullptr;
    // A null packet means either that no filter was found or that the allocation failed;
    // av_packet_free() accepts both.
    if (!packet || av_new_packet(packet, size) < 0) {
        av_packet_free(&packet);
        return {};
    }
    std::copy(unit, unit + size, packet->data);
    const QByteArray config = filtered(filter, ffmpegCodec(codec), packet);
    av_packet_free(&packet);
    return config;
}
