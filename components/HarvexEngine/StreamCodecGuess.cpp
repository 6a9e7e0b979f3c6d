/*
 * Guesses a stream's codec in two ways: codecOfPes() picks a byte scanner by stream id, and
 * codecOfPmtEntry() goes by stream type, falling back on descriptors for private data. In the
 * other direction, pmtStreamType() and pmtDescriptors() make an entry that codecOfPmtEntry() reads
 * back as the same codec. The two belong together: AC3, E-AC3, teletext and subtitles share type
 * 0x06 and differ only by descriptor. Nothing is kept between calls, so a caller whose payload
 * gave Unknown can try again with another one.
 */
#include "StreamCodecGuess.h"

namespace {

// The byte after the first start code 00 00 01 (and the one after it), -1 when there is none.
int firstStartCode(const std::uint8_t* p, int size, int* next)
{
    // Needs five bytes: the start code, its type and the byte after. A start code right at the end
    // of the payload is passed over.
    for (int at = 0; at + 4 < size; ++at) {
        if (p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1) {
            *next = p[at + 4];
            return p[at + 3];
        }
    }
    return -1;
}

TsCodec videoCodec(const std::uint8_t* p, int size)
{
    int next = 0;
    const int code = firstStartCode(p, size, &next);
    if (code < 0)
        return TsCodec::Unknown;
    // HEVC's two-byte NAL header: VPS, SPS, PPS, access unit delimiter or SEI, layer 0.
    const int hevcType = (code >> 1) & 0x3F;
    // Asked before H.264 because the type bits overlap: 0x46 0x01 is HEVC type 35, yet 0x46 & 0x1F
    // is 6, an SEI in H.264. An H.264 slice 0x41 fails here on its lowest bit.
    if (!(code & 0x81) && next == 1 &&
        (hevcType == 32 || hevcType == 33 || hevcType == 34 || hevcType == 35 || hevcType == 39))
        return TsCodec::Hevc;
    // Sequence header, extension, GOP and picture start codes. The first three have the top bit
    // set, which both NAL tests refuse.
    if (code == 0xB3 || code == 0xB5 || code == 0xB8 || code == 0x00)
        return TsCodec::Mpeg2Video;
    // H.264: access unit delimiter, SEI, SPS, PPS or a slice.
    const int avcType = code & 0x1F;
    // Bits 5 and 6 (nal_ref_idc) do not matter: 0x67 and 0x27 are both type 7, an SPS.
    if (!(code & 0x80) && (avcType == 1 || avcType == 5 || avcType == 6 || avcType == 7 ||
                           avcType == 8 || avcType == 9))
        return TsCodec::H264;
    return TsCodec::Unknown;
}

bool mpegAudioSync(const std::uint8_t* p)
{
    // 11 sync bits, a version other than "reserved", a layer, a valid bit rate and sample rate.
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && ((p[1] >> 3) & 3) != 1 &&
           ((p[1] >> 1) & 3) != 0 && (p[2] >> 4) != 15 && ((p[2] >> 2) & 3) != 3;
}

TsCodec audioCodec(const std::uint8_t* p, int size)
{
    for (int at = 0; at + 4 <= size; ++at) {
        // 0xF6 leaves out the version and CRC bits, so FF F1 and FF F9 both match. mpegAudioSync()
        // refuses layer bits 00, so the two tests cannot both take the same bytes.
        if (p[at] == 0xFF && (p[at + 1] & 0xF6) == 0xF0)
            return TsCodec::AacAdts; // layer bits 00
        if (mpegAudioSync(p + at))
            return TsCodec::MpegAudio;
        // The 11-bit LOAS sync word, 0x2B7.
        if (p[at] == 0x56 && (p[at + 1] & 0xE0) == 0xE0)
            return TsCodec::AacLatm;
    }
    return TsCodec::Unknown;
}

TsCodec privateCodec(const std::uint8_t* p, int size)
{
    // Teletext and subtitles are told by the first bytes alone, before the search, so a chance 0B
    // 77 inside them does not count as AC3.
    if (size >= 2 && p[0] >= 0x10 && p[0] <= 0x1F)
        return TsCodec::Teletext; // EBU data identifier
    if (size >= 2 && p[0] == 0x20 && p[1] == 0x00)
        return TsCodec::DvbSubtitle;
    for (int at = 0; at + 6 <= size; ++at) {
        if (p[at] != 0x0B || p[at + 1] != 0x77)
            continue;
        // bsid is the upper five bits: 0x40 gives 8, AC3, and 0x80 gives 16, E-AC3. A value above
        // 16 is taken for a false sync, and the search goes on.
        const int bsid = p[at + 5] >> 3;
        if (bsid <= 10)
            return TsCodec::Ac3;
        if (bsid <= 16)
            return TsCodec::Eac3;
    }
    return TsCodec::Unknown;
}

// Visits the descriptors of a PMT entry; stops where one claims more than there is.
template <typename Visit> void eachDescriptor(const std::uint8_t* p, int size, Visit visit)
{
    // Tag, length, body: with 6A 01 00 7A 05 and nothing more, the first is visited and the second
    // ends the loop, as 3 + 2 + 5 exceeds the size 5.
    for (int at = 0; at + 2 <= size && at + 2 + p[at + 1] <= size; at += 2 + p[at + 1])
        visit(p[at], p + at + 2, p[at + 1]);
}

} // namespace

bool isVideo(TsCodec codec)
{
    return codec == TsCodec::Mpeg2Video || codec == TsCodec::H264 || codec == TsCodec::Hevc;
}

bool isAudio(TsCodec codec)
{
    return codec == TsCodec::MpegAudio || codec == TsCodec::Ac3 || codec == TsCodec::Eac3 ||
           codec == TsCodec::AacAdts || codec == TsCodec::AacLatm;
}

bool fitsProgramStream(TsCodec codec)
{
    return codec == TsCodec::Mpeg2Video || codec == TsCodec::MpegAudio || codec == TsCodec::Ac3;
}

QString codecName(TsCodec codec)
{
    switch (codec) {
    case TsCodec::Mpeg2Video:
        return QStringLiteral("MPEG-2-Video");
    case TsCodec::H264:
        return QStringLiteral("H.264");
    case TsCodec::Hevc:
        return QStringLiteral("HEVC");
    case TsCodec::MpegAudio:
        return QStringLiteral("MPEG-Audio");
    case TsCodec::Ac3:
        return QStringLiteral("AC3");
    case TsCodec::Eac3:
        return QStringLiteral("E-AC3");
    case TsCodec::AacAdts:
        return QStringLiteral("AAC");
    case TsCodec::AacLatm:
        return QStringLiteral("AAC (LATM)");
    case TsCodec::Teletext:
        return QStringLiteral("Teletext");
    case TsCodec::DvbSubtitle:
        return QStringLiteral("DVB-Untertitel");
    case TsCodec::Unknown:
        break;
    }
    return QStringLiteral("unbekannt");
}

TsCodec codecOfPes(int streamId, const std::uint8_t* payload, int size)
{
    if (streamId >= 0xE0 && streamId <= 0xEF)
        return videoCodec(payload, size);
    if (streamId >= 0xC0 && streamId <= 0xDF)
        return audioCodec(payload, size);
    if (streamId == 0xBD)
        return privateCodec(payload, size);
    return TsCodec::Unknown;
}

TsCodec codecOfPmtEntry(int streamType, const std::uint8_t* descriptors, int size)
{
    switch (streamType) {
    case 0x01:
    case 0x02:
        return TsCodec::Mpeg2Video;
    case 0x1B:
        return TsCodec::H264;
    case 0x24:
        return TsCodec::Hevc;
    case 0x03:
    case 0x04:
        return TsCodec::MpegAudio;
    case 0x0F:
        return TsCodec::AacAdts;
    case 0x11:
        return TsCodec::AacLatm;
    case 0x81:
        return TsCodec::Ac3;
    case 0x06:
        break;
    default:
        return TsCodec::Unknown;
    }
    TsCodec codec = TsCodec::Unknown;
    // When several tags match, the last one decides.
    eachDescriptor(descriptors, size, [&](int tag, const std::uint8_t*, int) {
        if (tag == 0x6A)
            codec = TsCodec::Ac3;
        else if (tag == 0x7A)
            codec = TsCodec::Eac3;
        else if (tag == 0x7C)
            codec = TsCodec::AacAdts;
        else if (tag == 0x56)
            codec = TsCodec::Teletext;
        else if (tag == 0x59)
            codec = TsCodec::DvbSubtitle;
    });
    return codec;
}

QString languageOfPmtEntry(const std::uint8_t* descriptors, int size)
{
    QString language;
    eachDescriptor(descriptors, size, [&](int tag, const std::uint8_t* body, int length) {
        // The first match wins. In all three descriptors the language is the first three bytes of
        // the body.
        if (language.isEmpty() && length >= 3 && (tag == 0x0A || tag == 0x56 || tag == 0x59))
            language = QString::fromLatin1(reinterpret_cast<const char*>(body), 3);
    });
    return language;
}

int pmtStreamType(TsCodec codec)
{
    switch (codec) {
    case TsCodec::Mpeg2Video:
        return 0x02;
    case TsCodec::H264:
        return 0x1B;
    case TsCodec::Hevc:
        return 0x24;
    case TsCodec::MpegAudio:
        return 0x03;
    case TsCodec::AacAdts:
        return 0x0F;
    case TsCodec::AacLatm:
        return 0x11;
    default:
        return 0x06;
    }
}

QByteArray pmtDescriptors(const TsStream& stream)
{
    // The length bytes below count on three language bytes, so a language of another size becomes
    // "und".
    const QByteArray language =
        stream.language.size() == 3 ? stream.language.toLatin1() : QByteArrayLiteral("und");
    QByteArray out;
    if (isAudio(stream.codec) && stream.language.size() == 3)
        out += "\x0A\x04" + language + '\0';
    switch (stream.codec) {
    case TsCodec::Ac3:
        // Size given outright: a plain C string would end at the zero byte.
        out += QByteArray("\x6A\x01\x00", 3);
        break;
    case TsCodec::Eac3:
        out += QByteArray("\x7A\x01\x00", 3);
        break;
    case TsCodec::Teletext:
        // The initial page, 100.
        out += "\x56\x05" + language + QByteArray("\x09\x00", 2);
        break;
    case TsCodec::DvbSubtitle:
        // Normal subtitles, composition and ancillary page 1.
        out += "\x59\x08" + language + QByteArray("\x10\x00\x01\x00\x01", 5);
        break;
    default:
        break;
    }
    return out;
}
