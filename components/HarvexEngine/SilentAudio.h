#pragma once

#include "StreamFormat.h"

#include <QByteArray>

// Frames of silence in a stream's own format, encoded by libavcodec: they fill the start of an
// audio file whose PID began to send after the picture, so the file still starts with it.
// Empty when the format has no encoder.
QByteArray silentAudioFrames(const StreamFormat& format, int count);
