#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What a PID carries, told from its PES stream id and the first frame header of its payload
// (the receiver's old firmware sends no PMT).
struct StreamFormat
{
    enum class Kind
    {
        MpegVideo,
        MpegAudio,
        Ac3Audio
    };

    int pid = 0;
    Kind kind = Kind::MpegVideo;
    int mpegAudioLayer = 0; // 1 to 3
    int width = 0;
    int height = 0;
    int bitRate = 0; // bit/s, 0 when not given
    int videoBufferBytes = 0;
    int sampleRate = 0;
    int channels = 0;            // of audio; AC3's low-frequency channel not counted
    std::int64_t frameTicks = 0; // play time of one picture or audio frame, 90 kHz

    bool isVideo() const { return kind == Kind::MpegVideo; }
    QString description() const;
};

// Result of looking at a PES: a format, "look at the next one" or "not recordable".
struct Identification
{
    enum class Outcome
    {
        Identified,
        NotYet,
        Unsupported
    };
    Outcome outcome = Outcome::NotYet;
    StreamFormat format;
};

Identification identifyStream(int pid, int streamId, const QByteArray& payload);

// Offset of the sequence header when it is the first start code of the payload, else -1.
qsizetype leadingSequenceHeader(const QByteArray& payload);
// Offset of the first audio frame header of the kind at or after `from`, else -1.
qsizetype audioFrameStart(StreamFormat::Kind kind, const QByteArray& payload, qsizetype from = 0);

// What a decoder needs to know of one MPEG-2 picture (with the headers before it).
struct PictureInfo
{
    enum class Type
    {
        Unknown,
        I,
        P,
        B
    };
    Type type = Type::Unknown;
    bool sequenceStart = false; // begins with a sequence header
    bool openGop = false;       // its GOP header lets B-pictures refer to the GOP before
};
PictureInfo pictureInfo(const QByteArray& picture);
