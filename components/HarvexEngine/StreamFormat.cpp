/*
 * Reads recording parameters out of MPEG-2 video, MPEG audio and AC3 headers by bit position.
 * identifyStream() picks the kind by stream id, finds the first header and fills a StreamFormat,
 * with frame durations in 90 kHz ticks. Its outcome tells the caller how to go on: NotYet for
 * video or MPEG audio without a usable header, Unsupported at once for private data without AC3
 * and for other stream ids. The header readers check no size themselves; leadingSequenceHeader()
 * and audioFrameStart() first find an offset with enough bytes behind it.
 */
#include "StreamFormat.h"

#include <array>

namespace {

struct MpegAudioHeader
{
    int layer = 0;
    int bitRate = 0;
    int sampleRate = 0;
};

// kbit/s by [MPEG-1?][layer - 1][index]
constexpr std::array<std::array<std::array<short, 15>, 3>, 2> MpegAudioBitRates{{
    {{{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}},
    {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}},
}};
// By the header's two-bit code, for MPEG-1; the lower versions shift the rate right: 48000 becomes
// 24000 or 12000.
constexpr std::array<int, 3> MpegAudioSampleRates{44100, 48000, 32000};
// kbit/s by half the frame size code, as two codes share each rate.
constexpr std::array<short, 19> Ac3BitRates{32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                            192, 224, 256, 320, 384, 448, 512, 576, 640};
constexpr std::array<int, 3> Ac3SampleRates{48000, 44100, 32000};
constexpr int Ac3FrameSamples = 1536;
// 90 kHz ticks per picture by frame_rate_code (1 to 8); 23.976 and 29.97 Hz rounded to a tick.
constexpr std::array<std::int64_t, 9> PictureTicks{0,    3754, 3750, 3600, 3003,
                                                   3000, 1800, 1502, 1500};

// Whole ticks, rounded down: 1152 samples at 48000 Hz give 2160, at 44100 Hz 2351 instead of
// 2351.02. An unknown rate gives 0.
std::int64_t ticksOf(int samples, int sampleRate)
{
    return sampleRate > 0 ? std::int64_t{samples} * 90000 / sampleRate : 0;
}

const uchar* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uchar*>(data.constData());
}

// FF FD A4 reads as version 3, layer bits 2 and so Layer II, bit rate index 10 for 192 kbit/s, and
// 48000 Hz. Refusing the reserved values weeds out chance sync bits and keeps the table indexes in
// range. Bit rate index 0 passes and leaves bitRate 0, not given.
bool mpegAudioHeaderAt(const uchar* p, MpegAudioHeader* header)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    const int version = (p[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layerBits = (p[1] >> 1) & 3;
    const int bitRateIndex = p[2] >> 4;
    const int sampleRateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitRateIndex == 15 || sampleRateIndex == 3)
        return false;
    header->layer = 4 - layerBits;
    header->bitRate = MpegAudioBitRates[version == 3][header->layer - 1][bitRateIndex] * 1000;
    header->sampleRate = MpegAudioSampleRates[sampleRateIndex] >> (version == 3   ? 0
                                                                   : version == 2 ? 1
                                                                                  : 2);
    return true;
}

bool ac3HeaderAt(const uchar* p, StreamFormat* format)
{
    // Reads up to p[6]; audioFrameStart() looks only where that many bytes are.
    if (p[0] != 0x0B || p[1] != 0x77)
        return false;
    // With 0x1C, code 0 is 48000 Hz and size code 28 halves to index 14, 384 kbit/s.
    const int sampleRateCode = p[4] >> 6;
    const int frameSizeCode = p[4] & 0x3F;
    if (sampleRateCode == 3 || frameSizeCode / 2 >= int(Ac3BitRates.size()))
        return false;
    format->sampleRate = Ac3SampleRates[sampleRateCode];
    static constexpr std::array<int, 8> ChannelsOfMode{2, 1, 2, 3, 3, 4, 4, 5};
    // The top three bits are the channel mode: 7 is five full-range channels, 0 is two separate
    // mono channels.
    format->channels = ChannelsOfMode[p[6] >> 5];
    format->bitRate = Ac3BitRates[frameSizeCode / 2] * 1000;
    return true;
}

// p points at the start code, and bytes up to p[11] are read. 2D 02 40 from p[4] on gives width
// 0x2D0, 720, and height 0x240, 576.
void readSequenceHeader(const uchar* p, StreamFormat* format)
{
    format->width = (p[4] << 4) | (p[5] >> 4);
    format->height = ((p[5] & 0x0F) << 8) | p[6];
    // 18 bits in units of 400 bit/s: 37500 is 15 Mbit/s.
    const int bitRateValue = (p[8] << 10) | (p[9] << 2) | (p[10] >> 6);
    format->bitRate = bitRateValue == 0x3FFFF ? 0 : bitRateValue * 400; // all ones: variable
    // Ten bits that follow a marker bit, in units of 2048 bytes: 112 gives 229376.
    format->videoBufferBytes = (((p[10] & 0x1F) << 5) | (p[11] >> 3)) * 2048;
    const int rateCode = p[7] & 0x0F;
    format->frameTicks = rateCode < int(PictureTicks.size()) && rateCode > 0
                             ? PictureTicks[rateCode]
                             : PictureTicks[3]; // the broadcast's 25 Hz
}

} // namespace

qsizetype leadingSequenceHeader(const QByteArray& payload)
{
    const qsizetype start = payload.indexOf(QByteArrayView("\x00\x00\x01", 3));
    // 12 bytes, as much as readSequenceHeader() reads; a header cut short counts as none.
    if (start < 0 || start + 12 > payload.size() || bytes(payload)[start + 3] != 0xB3)
        return -1;
    return start;
}

qsizetype audioFrameStart(StreamFormat::Kind kind, const QByteArray& payload, qsizetype from)
{
    const uchar* p = bytes(payload);
    StreamFormat ac3;
    MpegAudioHeader mpeg;
    // Seven bytes are asked for with either kind, though an MPEG audio header has four: a header
    // that begins in the last six bytes is not found.
    for (qsizetype at = from; at + 7 <= payload.size(); ++at) {
        const bool found = kind == StreamFormat::Kind::Ac3Audio ? ac3HeaderAt(p + at, &ac3)
                                                                : mpegAudioHeaderAt(p + at, &mpeg);
        if (found)
            return at;
    }
    return -1;
}

Identification identifyStream(int pid, int streamId, const QByteArray& payload)
{
    Identification result;
    StreamFormat& format = result.format;
    format.pid = pid;
    const uchar* p = bytes(payload);
    if (streamId >= 0xE0 && streamId <= 0xEF) {
        format.kind = StreamFormat::Kind::MpegVideo;
        const qsizetype header = leadingSequenceHeader(payload);
        if (header < 0)
            return result; // the picture size comes with the next sequence header
        readSequenceHeader(p + header, &format);
    } else if (streamId >= 0xC0 && streamId <= 0xDF) {
        format.kind = StreamFormat::Kind::MpegAudio;
        const qsizetype at = audioFrameStart(format.kind, payload);
        MpegAudioHeader header;
        // Parsed again, as audioFrameStart() returns only the offset.
        if (at < 0 || !mpegAudioHeaderAt(p + at, &header))
            return result;
        format.mpegAudioLayer = header.layer;
        format.bitRate = header.bitRate;
        format.sampleRate = header.sampleRate;
        // Channel mode 3 is mono; stereo, joint stereo and dual channel count as two.
        format.channels = (p[at + 3] >> 6) == 3 ? 1 : 2;
        // Layer III of MPEG-2 and 2.5 (below 32 kHz) has half the samples per frame.
        const int samples = header.layer == 1                                ? 384
                            : header.layer == 3 && header.sampleRate < 32000 ? 576
                                                                             : 1152;
        format.frameTicks = ticksOf(samples, header.sampleRate);
    } else if (streamId == 0xBD) {
        // Private stream 1 also carries teletext and subtitles: only AC3 frames count as audio.
        format.kind = StreamFormat::Kind::Ac3Audio;
        // Teletext's data identifier, checked first so that a chance sync word in its payload is
        // not taken for AC3.
        const bool teletext = !payload.isEmpty() && p[0] >= 0x10 && p[0] <= 0x1F;
        const qsizetype at = teletext ? -1 : audioFrameStart(format.kind, payload);
        if (at < 0 || !ac3HeaderAt(p + at, &format)) {
            result.outcome = Identification::Outcome::Unsupported;
            return result;
        }
        // At 48000 Hz this is 2880 ticks, 32 ms.
        format.frameTicks = ticksOf(Ac3FrameSamples, format.sampleRate);
    } else {
        result.outcome = Identification::Outcome::Unsupported;
        return result;
    }
    result.outcome = Identification::Outcome::Identified;
    return result;
}

QString StreamFormat::description() const
{
    const QString rate = bitRate > 0 ? QString::number(bitRate / 1000) + " kbit/s" : QString();
    switch (kind) {
    case Kind::MpegVideo:
        return QStringLiteral("MPEG-Video %1x%2%3")
            .arg(width)
            .arg(height)
            .arg(rate.isEmpty() ? QString() : ", " + rate);
    case Kind::MpegAudio:
        return QStringLiteral("MPEG-Audio Layer %1, %2 Hz, %3")
            .arg(QString(mpegAudioLayer == 1   ? "I"
                         : mpegAudioLayer == 2 ? "II"
                                               : "III"))
            .arg(sampleRate)
            .arg(rate);
    case Kind::Ac3Audio:
        return QStringLiteral("AC3-Audio, %1 Hz, %2").arg(sampleRate).arg(rate);
    }
    return {};
}

PictureInfo pictureInfo(const QByteArray& picture)
{
    PictureInfo info;
    info.sequenceStart = leadingSequenceHeader(picture) >= 0;
    const uchar* p = bytes(picture);
    for (qsizetype at = 0; at + 8 <= picture.size(); ++at) {
        if (p[at] != 0 || p[at + 1] != 0 || p[at + 2] != 1)
            continue;
        if (p[at + 3] == 0xB8) {
            // The 25-bit time code fills three bytes and one bit, so closed_gop is 0x40 of p[at +
            // 7].
            info.openGop = !(p[at + 7] & 0x40); // closed_gop
        } else if (p[at + 3] == 0x00) {
            // The ten-bit temporal reference comes first, leaving the type in bits 3 to 5: 0x50
            // gives 2, a P-picture.
            const int coding = (p[at + 5] >> 3) & 7;
            info.type = coding == 1   ? PictureInfo::Type::I
                        : coding == 2 ? PictureInfo::Type::P
                        : coding == 3 ? PictureInfo::Type::B
                                      : PictureInfo::Type::Unknown;
            // The GOP header comes before the picture header, so nothing after the first picture
            // header is looked at.
            break;
        }
    }
    return info;
}
