#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What a PID of a transport stream carries, as far as recording it needs to know: told from the
// PMT where the receiver sends one, else from the PES header and the first bytes of its payload.
enum class TsCodec
{
    Unknown,
    Mpeg2Video,
    H264,
    Hevc,
    MpegAudio,
    Ac3,
    Eac3,
    AacAdts,
    AacLatm,
    Teletext,
    DvbSubtitle,
};

struct TsStream
{
    int pid = 0;
    TsCodec codec = TsCodec::Unknown;
    QString language; // ISO 639, from the PMT
    bool operator==(const TsStream&) const = default;
};

bool isVideo(TsCodec codec);
bool isAudio(TsCodec codec);
// Whether the program stream and the elementary streams can hold it.
bool fitsProgramStream(TsCodec codec);
// "H.264", "AC3", "DVB-Untertitel", ...
QString codecName(TsCodec codec);

// From the first bytes of a PES payload (the PES header skipped) and its stream id; Unknown when
// they do not tell yet.
TsCodec codecOfPes(int streamId, const std::uint8_t* payload, int size);
// From a PMT's stream type and the descriptors of its entry.
TsCodec codecOfPmtEntry(int streamType, const std::uint8_t* descriptors, int size);
// The language of an ISO 639 descriptor (or of a teletext or subtitle descriptor) among these.
QString languageOfPmtEntry(const std::uint8_t* descriptors, int size);

// A PMT entry made from an identified stream, for receivers that send no PMT.
int pmtStreamType(TsCodec codec);
QByteArray pmtDescriptors(const TsStream& stream);
