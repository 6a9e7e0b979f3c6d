/*
 * Translates the engine's stream codecs into libavcodec's identifiers, such as the one
 * codecConfig() sets on its bitstream filter.
 */
#include "FfmpegCodec.h"

AVCodecID ffmpegCodec(TsCodec codec)
{
    switch (codec) {
    case TsCodec::Mpeg2Video:
        return AV_CODEC_ID_MPEG2VIDEO;
    case TsCodec::H264:
        return AV_CODEC_ID_H264;
    case TsCodec::Hevc:
        return AV_CODEC_ID_HEVC;
    case TsCodec::MpegAudio:
        return AV_CODEC_ID_MP2;
    case TsCodec::Ac3:
        return AV_CODEC_ID_AC3;
    case TsCodec::Eac3:
        return AV_CODEC_ID_EAC3;
    case TsCodec::AacAdts:
        return AV_CODEC_ID_AAC;
    case TsCodec::AacLatm:
        return AV_CODEC_ID_AAC_LATM;
    case TsCodec::Teletext:
        return AV_CODEC_ID_DVB_TELETEXT;
    case TsCodec::DvbSubtitle:
        return AV_CODEC_ID_DVB_SUBTITLE;
    // Listed by name without a default, so a compiler that warns about unhandled enumerators can
    // point to a codec added later.
    case TsCodec::Unknown:
        break;
    }
    return AV_CODEC_ID_NONE;
}
