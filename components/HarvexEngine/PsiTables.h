#pragma once

#include "StreamCodecGuess.h"
#include "TsPacket.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The program association and program map tables: read from the receiver's packets, and made for
// a recording that lists only its own programme.
namespace PsiTables {

constexpr int PatPid = 0;

// Gathers the sections of one PID from its packets: a section that starts in a packet and ends
// in the same or a later one.
class SectionReader
{
public:
    // A complete section with a correct CRC when this packet ended one.
    std::optional<QByteArray> push(const TsPacket& packet);

private:
    QByteArray m_section;
};

struct PatEntry
{
    int programNumber = 0;
    int pmtPid = 0;
};
struct Pmt
{
    int programNumber = 0;
    int version = 0;
    int pcrPid = 0x1FFF;
    QList<TsStream> streams;
};

QList<PatEntry> readPat(const QByteArray& section);
std::optional<Pmt> readPmt(const QByteArray& section);

QByteArray makePat(int programNumber, int pmtPid, int version);
QByteArray makePmt(int programNumber, int version, int pcrPid, const QList<TsStream>& streams);
// The section in packets of `pid`, the continuity counter counting on from `counter`.
QByteArray packets(const QByteArray& section, int pid, int& counter);

} // namespace PsiTables
