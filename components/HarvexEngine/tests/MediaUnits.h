#pragma once

#include "components/HarvexEngine/MediaUnit.h"
#include "components/HarvexEngine/ReportSink.h"

#include <QStringList>

// Streams and units as a capture hands them to its output, for testing the writers alone.
namespace MediaUnits {

constexpr int VideoPid = 0x65;
constexpr int AudioPid = 0x66;

inline StreamFormat video()
{
    StreamFormat format;
    format.pid = VideoPid;
    format.width = 720;
    format.height = 576;
    format.bitRate = 6000000;
    format.videoBufferBytes = 229376;
    format.frameTicks = 3600;
    return format;
}

inline StreamFormat audio(int sampleRate = 48000)
{
    StreamFormat format;
    format.pid = AudioPid;
    format.kind = StreamFormat::Kind::MpegAudio;
    format.mpegAudioLayer = 2;
    format.bitRate = 192000;
    format.sampleRate = sampleRate;
    format.channels = 2;
    format.frameTicks = 2160;
    return format;
}

// The `n`th picture of a stream of I-pictures, each starting a sequence, `bytes` long.
inline MediaUnit picture(int n, int bytes = 20000)
{
    MediaUnit unit;
    unit.pid = VideoPid;
    unit.pts = 90000 + n * 3600;
    unit.dts = unit.pts;
    unit.ticks = 3600;
    unit.payload = QByteArray("\x00\x00\x01\xB3\x2D\x02\x40\x33\xFF\xFF\xE0\x18"
                              "\x00\x00\x01\x00\x00\x0F\xFF\xF8",
                              20);
    unit.payload.append(QByteArray(bytes - unit.payload.size(), char(0x55)));
    unit.picture.type = PictureInfo::Type::I;
    unit.picture.sequenceStart = true;
    return unit;
}

// The `n`th audio frame (not decodable, but shaped like one for the writers).
inline MediaUnit audioFrame(int n)
{
    MediaUnit unit;
    unit.pid = AudioPid;
    unit.pts = 90000 + n * 2160;
    unit.dts = unit.pts;
    unit.ticks = 2160;
    unit.payload = QByteArray("\xFF\xFD\xA4\x00", 4) + QByteArray(572, char(0x11));
    return unit;
}

struct Messages : ReportSink
{
    void message(const QString& text) override { texts.append(text); }
    QStringList texts;
};

} // namespace MediaUnits
