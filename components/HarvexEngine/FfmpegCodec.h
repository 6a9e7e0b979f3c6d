#pragma once

#include "StreamCodecGuess.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

// libavcodec's codec for a stream of the transport stream (AAC in ADTS and in LATM apart).
AVCodecID ffmpegCodec(TsCodec codec);
