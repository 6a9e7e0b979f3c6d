/*
 * Turns transport packets into checked table sections and decoded entries, and builds the same
 * kinds of table back into packets. On the way in, SectionReader joins payloads until a section is
 * whole and its CRC holds, and readPat or readPmt decodes it. On the way out, makePat or makePmt
 * lays out a body, finish adds header and CRC, and packets cuts the section up. Nothing is shared
 * between calls except what the caller keeps: a SectionReader and a continuity counter for each
 * PID.
 */
#include "PsiTables.h"

#include <array>

namespace PsiTables {

namespace {

constexpr int PatTableId = 0x00;
constexpr int PmtTableId = 0x02;
constexpr int MaxSection = 1024;

// Entry i is the CRC register after byte i has been shifted through from the top bit, which lets
// crc32 work a byte at a time.
constexpr std::array<std::uint32_t, 256> crcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
        table[i] = crc;
    }
    return table;
}

// The MPEG-2 CRC of the sections; over a whole section with its CRC it is 0.
std::uint32_t crc32(const QByteArray& data)
{
    static constexpr auto Table = crcTable();
    // Starting from all ones, with no inversion at the end, is what makes a section followed by
    // its own CRC, high byte first, come out as 0.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : data)
        crc = (crc << 8) ^ Table[((crc >> 24) ^ std::uint8_t(byte)) & 0xFF];
    return crc;
}

const std::uint8_t* bytes(const QByteArray& data)
{
    return reinterpret_cast<const std::uint8_t*>(data.constData());
}

// The length field does not count the three bytes that end with it: 0xB0 0x0D gives 3 + 13 = 16.
// With fewer bytes the size is not known yet, hence -1.
int sectionSize(const QByteArray& section)
{
    return section.size() < 3 ? -1 : 3 + (((bytes(section)[1] & 0x0F) << 8) | bytes(section)[2]);
}

// Table id, length, id, version, section numbers: the long form's header, then the body and CRC.
QByteArray finish(int tableId, int id, int version, const QByteArray& body)
{
    // Counts what follows the length field: five header bytes, the body and the CRC. A PAT with
    // one entry gives 5 + 4 + 4 = 13.
    const int length = 5 + int(body.size()) + 4;
    QByteArray section;
    section += char(tableId);
    section += char(0xB0 | (length >> 8));
    section += char(length & 0xFF);
    section += char(id >> 8);
    section += char(id & 0xFF);
    // The lowest bit marks the table as current, and the version sits above it: version 3 gives
    // 0xC7.
    section += char(0xC1 | ((version & 0x1F) << 1));
    section += char(0);
    section += char(0);
    section += body;
    const std::uint32_t crc = crc32(section);
    for (int shift = 24; shift >= 0; shift -= 8)
        section += char((crc >> shift) & 0xFF);
    return section;
}

void appendPid(QByteArray& out, int flags, int pid)
{
    out += char(flags | (pid >> 8));
    out += char(pid & 0xFF);
}

} // namespace

std::optional<QByteArray> SectionReader::push(const TsPacket& packet)
{
    const int size = packet.payloadSize();
    if (size <= 0)
        return std::nullopt;
    const auto* payload = reinterpret_cast<const char*>(packet.payload());
    if (packet.unitStart()) {
        const int pointer = std::uint8_t(payload[0]);
        // A unit start drops whatever was gathered. If the pointer leads past the payload, the
        // buffer stays empty and later packets are ignored until the next start.
        m_section.clear();
        if (1 + pointer >= size)
            return std::nullopt;
        m_section.append(payload + 1 + pointer, size - 1 - pointer);
    } else if (!m_section.isEmpty()) {
        m_section.append(payload, size);
    }
    const int whole = sectionSize(m_section);
    if (whole < 0 || m_section.size() < whole)
        return std::nullopt;
    // Cutting at the declared size removes the stuffing behind the section. Clearing comes before
    // the checks, so a bad section leaves nothing behind.
    QByteArray section = m_section.left(whole);
    m_section.clear();
    if (whole > MaxSection || whole < 12 || crc32(section) != 0)
        return std::nullopt;
    return section;
}

QList<PatEntry> readPat(const QByteArray& section)
{
    QList<PatEntry> entries;
    if (section.isEmpty() || bytes(section)[0] != PatTableId)
        return entries;
    const std::uint8_t* p = bytes(section);
    // Entries lie between the eight header bytes and the four CRC bytes; a 16-byte section holds
    // exactly one.
    for (int at = 8; at + 4 <= section.size() - 4; at += 4) {
        const int number = (p[at] << 8) | p[at + 1];
        if (number != 0) // 0: the network information table
            entries.append({number, ((p[at + 2] & 0x1F) << 8) | p[at + 3]});
    }
    return entries;
}

std::optional<Pmt> readPmt(const QByteArray& section)
{
    if (section.size() < 16 || bytes(section)[0] != PmtTableId)
        return std::nullopt;
    const std::uint8_t* p = bytes(section);
    Pmt pmt;
    pmt.programNumber = (p[3] << 8) | p[4];
    pmt.version = (p[5] >> 1) & 0x1F;
    pmt.pcrPid = ((p[8] & 0x1F) << 8) | p[9];
    const int end = int(section.size()) - 4;
    int at = 12 + (((p[10] & 0x0F) << 8) | p[11]);
    while (at + 5 <= end) {
        const int type = p[at];
        const int pid = ((p[at + 1] & 0x1F) << 8) | p[at + 2];
        const int infoSize = ((p[at + 3] & 0x0F) << 8) | p[at + 4];
        // A descriptor length that runs into the CRC ends the list; the streams read before it are
        // kept.
        if (at + 5 + infoSize > end)
            break;
        const std::uint8_t* info = p + at + 5;
        pmt.streams.append(
            {pid, codecOfPmtEntry(type, info, infoSize), languageOfPmtEntry(info, infoSize)});
        at += 5 + infoSize;
    }
    return pmt;
}

QByteArray makePat(int programNumber, int pmtPid, int version)
{
    QByteArray body;
    body += char(programNumber >> 8);
    body += char(programNumber & 0xFF);
    appendPid(body, 0xE0, pmtPid);
    return finish(PatTableId, 1, version, body);
}

QByteArray makePmt(int programNumber, int version, int pcrPid, const QList<TsStream>& streams)
{
    QByteArray body;
    appendPid(body, 0xE0, pcrPid);
    body += char(0xF0);
    body += char(0); // no programme descriptors
    for (const TsStream& stream : streams) {
        const QByteArray descriptors = pmtDescriptors(stream);
        body += char(pmtStreamType(stream.codec));
        appendPid(body, 0xE0, stream.pid);
        body += char(0xF0 | (descriptors.size() >> 8));
        body += char(descriptors.size() & 0xFF);
        body += descriptors;
    }
    return finish(PmtTableId, programNumber, version, body);
}

QByteArray packets(const QByteArray& section, int pid, int& counter)
{
    QByteArray out;
    QByteArray rest = '\0' + section; // pointer field 0
    bool first = true;
    while (!rest.isEmpty()) {
        QByteArray packet(TsPacket::Size, char(0xFF));
        packet[0] = char(TsPacket::SyncByte);
        packet[1] = char((first ? 0x40 : 0) | (pid >> 8));
        packet[2] = char(pid & 0xFF);
        packet[3] = char(0x10 | (counter & 0x0F));
        // The counter is the caller's, so numbering runs on across calls and wraps from 15 to 0.
        counter = (counter + 1) & 0x0F;
        // With 188-byte packets, a 200-byte section plus its pointer field fills 184 bytes, then
        // 17; the rest of the second packet keeps its 0xFF stuffing.
        const qsizetype take = std::min<qsizetype>(rest.size(), TsPacket::Size - 4);
        packet.replace(4, take, rest.left(take));
        rest.remove(0, take);
        out += packet;
        first = false;
    }
    return out;
}

} // namespace PsiTables
