/*
 * Builds the PAT and PMT of the synthesized programme byte by byte. The small helpers nest:
 * elementary stream entries carry descriptors, entries make up a body, and sectionPacket() wraps
 * the body in section header, CRC and one TS packet. Lengths are worked out from the finished
 * inner parts, so everything is assembled from the inside out. replaceTables() then overwrites the
 * tables in a segment, while the changed PMT is built separately with a higher version number.
 */
#include "ProgramTables.h"

#include "TsPacket.h"

#include <cstdint>

namespace {

constexpr int TransportStreamId = 0x0441;
constexpr int NitPid = 0x0010;
constexpr int OtherPmtPid = 0x1FC0; // a neighbour programme's PMT, which the receiver never sends

void append16(QByteArray& out, int value)
{
    // High byte first, as PSI fields are; the cast keeps the low eight bits.
    out.append(char(value >> 8));
    out.append(char(value));
}

// The CRC of MPEG-2 sections: polynomial 0x04C11DB7, most significant bit first.
std::uint32_t sectionCrc(const QByteArray& data)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : data) {
        crc ^= std::uint32_t(std::uint8_t(byte)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000 ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    // There is no final inversion, so running the same CRC over a section including its CRC gives
    // 0, which is how a receiver checks it.
    return crc;
}

// A long-form section around `body` (what follows the version byte's table id extension), in one
// packet of `pid`.
QByteArray sectionPacket(int pid, int tableId, int extension, int version, const QByteArray& body)
{
    QByteArray section;
    section.append(char(tableId));
    // The length counts what follows it: five more header bytes, the body and four CRC bytes. The
    // PAT's three entries take 12 bytes, so 5 + 12 + 4 = 21 and the field reads 0xB015. The upper
    // bits are the section syntax flag and reserved ones.
    append16(section, 0xB000 | (5 + body.size() + 4));
    append16(section, extension);
    // The lowest bit marks the table as valid now and the version sits above it: version 0 gives
    // 0xC1, version 1 gives 0xC3.
    section.append(char(0xC1 | (version & 0x1F) << 1));
    section.append(2, char(0)); // section 0 of 0
    section += body;
    // Covers everything from the table id on, so the body must be complete by now.
    const std::uint32_t crc = sectionCrc(section);
    for (int shift = 24; shift >= 0; shift -= 8)
        section.append(char(crc >> shift));

    QByteArray packet;
    packet.append(char(TsPacket::SyncByte));
    // 0x4000 is the payload unit start flag, which tells the client that a pointer field and a new
    // section follow.
    append16(packet, 0x4000 | pid);
    // Payload without adaptation field, continuity counter 0.
    packet.append(char(0x10));
    packet.append(char(0)); // pointer field
    packet += section;
    // Stuffing up to the packet's end. Header and pointer field take five bytes, so a section may
    // have at most 183.
    packet.append(TsPacket::Size - packet.size(), char(0xFF));
    return packet;
}

QByteArray descriptor(int tag, const QByteArray& content)
{
    // The length is one byte, so the content has to stay within 255 bytes.
    return char(tag) + QByteArray(1, char(content.size())) + content;
}

QByteArray languageDescriptor(const QByteArray& language)
{
    // The language code is followed by the audio type, here 0 for undefined. A track without a
    // known language gets no descriptor at all.
    return language.isEmpty() ? QByteArray() : descriptor(0x0A, language + char(0));
}

QByteArray elementaryStream(int streamType, int pid, const QByteArray& descriptors)
{
    QByteArray entry(1, char(streamType));
    // The bits set above the 13-bit PID and the 12-bit length are reserved ones, which are sent as
    // 1.
    append16(entry, 0xE000 | pid);
    append16(entry, 0xF000 | descriptors.size());
    return entry + descriptors;
}

QByteArray audioStream(const StreamServerOptions& options,
                       const StreamServerOptions::AudioTrack& track)
{
    const QByteArray language = languageDescriptor(options.languages.value(track.pid));
    switch (track.codec) {
    case StreamServerOptions::AudioCodec::Ac3:
        // Type 0x06 only says private data; it is descriptor 0x6A that makes the track AC-3. Its
        // single byte has no optional fields flagged.
        return elementaryStream(0x06, track.pid,
                                descriptor(0x6A, QByteArray(1, char(0))) + language);
    case StreamServerOptions::AudioCodec::Aac:
        return elementaryStream(0x0F, track.pid, language); // AAC in ADTS
    case StreamServerOptions::AudioCodec::Mp2:
        break;
    }
    return elementaryStream(0x03, track.pid, language);
}

} // namespace

namespace ProgramTables {

QByteArray patPacket(const StreamServerOptions& options)
{
    QByteArray programmes;
    // Always a valid number other than the programme's own and never 0, which stands for the NIT:
    // 5 gives 6, and 65535 wraps to 1.
    const int neighbour = options.serviceId % 0xFFFF + 1;
    for (const auto& [programme, pid] :
         {std::pair{0, NitPid}, std::pair{options.serviceId, options.pmtPid},
          std::pair{neighbour, OtherPmtPid}}) {
        append16(programmes, programme);
        append16(programmes, 0xE000 | pid);
    }
    return sectionPacket(0, 0x00, TransportStreamId, 0, programmes);
}

QByteArray pmtPacket(const StreamServerOptions& options, bool changed)
{
    QByteArray body;
    constexpr int NoPcr = 0x1FFF;
    // Radio has no video PID to carry a PCR, and 0x1FFF is the value for none.
    append16(body, 0xE000 | (options.radio ? NoPcr : options.videoPid)); // PCR on the video PID
    append16(body, 0xF000);                                              // no programme descriptors
    const bool h264 = options.videoCodec == StreamServerOptions::VideoCodec::H264;
    if (!options.radio)
        body += elementaryStream(h264 ? 0x1B : 0x02, options.videoPid, {});
    for (const auto& track : options.audioTracks)
        body += audioStream(options, track);
    if (changed && options.addedAudioTrack)
        body += audioStream(options, *options.addedAudioTrack);
    // The descriptors of teletext and subtitles name a language even where none is known.
    const auto dataLanguage = [&](int pid) { return options.languages.value(pid, "und"); };
    // PID 0 stands for no such stream, here and for the subtitles.
    if (options.teletextPid) {
        // The initial page, 100: type 1, magazine 1, page 00.
        body += elementaryStream(
            0x06, options.teletextPid,
            descriptor(0x56, dataLanguage(options.teletextPid) + char(0x01 << 3 | 1) + char(0)));
    }
    if (options.subtitlePid) {
        // Normal subtitles (type 0x10) on composition and ancillary page 1.
        const QByteArray pages("\x10\x00\x01\x00\x01", 5);
        body += elementaryStream(0x06, options.subtitlePid,
                                 descriptor(0x59, dataLanguage(options.subtitlePid) + pages));
    }
    // Clients take a PMT with the version they already know for a repeat, so the one with the
    // added track needs another number.
    return sectionPacket(options.pmtPid, 0x02, options.serviceId, changed ? 1 : 0, body);
}

void replaceTables(QByteArray& segment, const StreamServerOptions& options)
{
    const QByteArray pat = patPacket(options);
    const QByteArray pmt = pmtPacket(options, false);
    for (qsizetype at = 0; at + TsPacket::Size <= segment.size(); at += TsPacket::Size) {
        const int pid = TsPacket::pid(reinterpret_cast<const std::uint8_t*>(segment.data() + at));
        // Old and new packets are equally long, so the positions of all others stay. The constant
        // counter 0 does no harm, as LoopedTransportStream::copyPacket() sets it anew for each
        // packet.
        if (pid == 0 || pid == options.pmtPid)
            segment.replace(at, TsPacket::Size, pid == 0 ? pat : pmt);
    }
}

} // namespace ProgramTables
