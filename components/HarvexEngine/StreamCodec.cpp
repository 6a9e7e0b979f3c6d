/*
 * Maps a recorded stream's kind to libavcodec's codec id; MPEG audio goes by its layer, where
 * anything but 1 or 3, an unset 0 included, becomes MP2.
 */
#include "StreamCodec.h"

AVCodecID codecOf(const StreamFormat& format)
{
    switch (format.kind) {
    case StreamFormat::Kind::MpegVideo:
        return AV_CODEC_ID_MPEG2VIDEO;
    case StreamFormat::Kind::Ac3Audio:
        return AV_CODEC_ID_AC3;
    case StreamFormat::Kind::MpegAudio:
        break;
    }
    return format.mpegAudioLayer == 1   ? AV_CODEC_ID_MP1
           : format.mpegAudioLayer == 3 ? AV_CODEC_ID_MP3
                                        : AV_CODEC_ID_MP2;
}
