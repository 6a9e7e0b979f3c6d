#pragma once

#include "StreamCodecGuess.h"

#include <QByteArray>

// Whether a video PES begins a picture a decoder can start from, with the headers it needs before
// it: MPEG-2 a sequence header and an I-picture, H.264 SPS and PPS then an IDR picture or a
// recovery point, HEVC VPS, SPS and PPS then an IRAP picture.
enum class RandomAccess
{
    Yes,
    No,
    NeedMore // the first picture has not begun in these bytes
};

// `payload`: the PES payload from its start, as far as it has arrived.
RandomAccess randomAccess(TsCodec codec, const QByteArray& payload);
