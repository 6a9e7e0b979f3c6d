#pragma once

#include "PsiTables.h"
#include "StreamCodecGuess.h"
#include "StreamDetails.h"
#include "TsPacket.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <bitset>
#include <map>
#include <memory>

// What the programme holds: every PID asked for and every PID of the receiver's PMT, told apart
// from that PMT where the receiver sends one (with PAT), else from its PES headers and first
// bytes. Keeps the receiver's last PMT as it was sent, for a recording that begins later.
class StreamSurvey
{
public:
    explicit StreamSurvey(const QList<int>& requestedPids);

    void push(const TsPacket& packet);

    const QList<int>& requested() const { return m_requested; }
    TsCodec codecOf(int pid) const;
    // Every PID asked for is told apart.
    bool allKnown() const;
    // The programme's streams told apart: those asked for in their order, then the PMT's others.
    QList<TsStream> streams() const;
    // "H.264 640×360, 25 fps", "AC3 2.0 192 kbit/s (deu)": as much as is known yet.
    QString describe(const TsStream& stream) const;
    // Counts up whenever streams() or the receiver's PMT changed.
    int changes() const { return m_changes; }
    // Whether a packet of this PID belongs to the programme's recording.
    bool belongs(int pid) const;

    // The receiver's PMT, once one listing a PID asked for has arrived.
    bool hasReceiverPmt() const { return !m_pmtPackets.isEmpty(); }
    int programNumber() const { return m_programNumber; }
    int pmtPid() const { return m_pmtPid; }
    int pcrPid() const { return m_pcrPid; }
    // Its packets as received, the last complete version.
    const QByteArray& pmtPackets() const { return m_pmtPackets; }

private:
    void readPat(const TsPacket& packet);
    void readPmt(const TsPacket& packet);
    void takePmt(int pid, const PsiTables::Pmt& pmt);
    void identify(const TsPacket& packet);
    void known(int pid, TsCodec codec, const QString& language);
    void readDetails(const TsPacket& packet);

    QList<int> m_requested;
    PsiTables::SectionReader m_patReader;
    struct PmtReader
    {
        PsiTables::SectionReader sections;
        QByteArray packets; // of the section being read
    };
    std::map<int, PmtReader> m_pmtReaders; // by PMT PID, from the PAT
    // Looked up for every packet: by PID.
    std::bitset<8192> m_isPmtPid;
    std::bitset<8192> m_belongs;
    QMap<int, TsStream> m_streams;
    std::map<int, std::unique_ptr<StreamDetails>> m_details;
    bool m_detailsPending = false;
    QList<int> m_pmtOrder;
    int m_programNumber = 0;
    int m_pmtPid = 0;
    int m_pcrPid = 0;
    int m_pmtVersion = -1;
    QByteArray m_pmtPackets;
    int m_changes = 0;
};
