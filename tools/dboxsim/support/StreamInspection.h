#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <map>
#include <set>

// Reading a received transport stream in tests: its packets, the PSI sections the simulator
// sends (each in one packet), the PMT's streams, and what ffprobe finds.
namespace StreamInspection {

inline int pidOf(const std::uint8_t* packet)
{
    return ((packet[1] & 0x1F) << 8) | packet[2];
}

// The 188-byte packets of `stream`, from its first byte on.
inline QList<const std::uint8_t*> packetsOf(const QByteArray& stream)
{
    QList<const std::uint8_t*> packets;
    for (qsizetype at = 0; at + 188 <= stream.size(); at += 188)
        packets << reinterpret_cast<const std::uint8_t*>(stream.constData() + at);
    return packets;
}

// The section that starts in `packet`; empty when none starts there.
inline QByteArray sectionIn(const std::uint8_t* packet)
{
    if (!(packet[1] & 0x40) || !(packet[3] & 0x10))
        return {};
    const int payload = packet[3] & 0x20 ? 5 + packet[4] : 4;
    const int start = payload + 1 + packet[payload];
    if (start + 3 > 188)
        return {};
    const std::uint8_t* section = packet + start;
    const int length = 3 + (((section[1] & 0x0F) << 8) | section[2]);
    return QByteArray(reinterpret_cast<const char*>(section), std::min(length, 188 - start));
}

// What a PMT says about one elementary stream.
struct MappedStream
{
    int streamType = -1;
    std::set<int> descriptorTags;
};
struct ProgramMap
{
    int version = -1;
    int pcrPid = -1;
    std::map<int, MappedStream> streams; // by PID
};

inline ProgramMap readProgramMap(const QByteArray& section)
{
    ProgramMap map;
    if (section.size() < 16 || section[0] != 0x02)
        return map;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(section.constData());
    map.version = (bytes[5] >> 1) & 0x1F;
    map.pcrPid = ((bytes[8] & 0x1F) << 8) | bytes[9];
    const qsizetype end = section.size() - 4; // the CRC
    qsizetype at = 12 + (((bytes[10] & 0x0F) << 8) | bytes[11]);
    while (at + 5 <= end) {
        MappedStream& stream = map.streams[((bytes[at + 1] & 0x1F) << 8) | bytes[at + 2]];
        stream.streamType = bytes[at];
        const qsizetype streamEnd =
            std::min(end, at + 5 + (((bytes[at + 3] & 0x0F) << 8) | bytes[at + 4]));
        for (qsizetype tag = at + 5; tag + 2 <= streamEnd; tag += 2 + bytes[tag + 1])
            stream.descriptorTags.insert(bytes[tag]);
        at = streamEnd;
    }
    return map;
}

// The PMTs on `pmtPid` in the order sent.
inline QList<ProgramMap> programMaps(const QByteArray& stream, int pmtPid)
{
    QList<ProgramMap> maps;
    for (const std::uint8_t* packet : packetsOf(stream)) {
        if (pidOf(packet) == pmtPid)
            maps << readProgramMap(sectionIn(packet));
    }
    return maps;
}

// ffprobe's codec name and language of each stream by PID, as "ac3,deu" ("h264," without a
// language).
inline std::map<int, QString> probeStreams(const QByteArray& stream)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(stream);
    file.flush();
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-show_entries", "stream=id,codec_name:stream_tags=language",
                   "-of", "csv=p=0", file.fileName()});
    ffprobe.waitForFinished(60000);
    std::map<int, QString> streams;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() >= 2)
            streams[fields[1].toInt(nullptr, 16)] = fields[0] + ',' + fields.value(2);
    }
    return streams;
}

} // namespace StreamInspection
