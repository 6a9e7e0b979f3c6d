#pragma once

#include "StreamCodecGuess.h"

#include <QByteArray>

#include <cstdint>

// The codec's configuration a container stores once for the stream (H.264 and HEVC parameter
// sets, the MPEG-2 sequence header, AAC's AudioSpecificConfig), read from an access unit that
// carries it (a random access picture, an ADTS frame). Empty when the codec needs none or the
// unit does not carry it.
QByteArray codecConfig(TsCodec codec, const std::uint8_t* unit, int size);
// Whether the codec needs one.
bool needsCodecConfig(TsCodec codec);
