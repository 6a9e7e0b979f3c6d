#pragma once

#include "StreamFormat.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

// The libavcodec codec of a stream the capture records.
AVCodecID codecOf(const StreamFormat& format);
