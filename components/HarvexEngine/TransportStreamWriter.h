#pragma once

#include "PacketOutput.h"
#include "PartFiles.h"
#include "ReportSink.h"
#include "StreamSurvey.h"
#include "TsPacket.h"

#include <QByteArray>
#include <QSet>

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>

// The programme's packets exactly as the receiver sent them, in parts "<name>[01].ts", ... Every
// part begins with a PAT that lists only this programme and its PMT (the receiver's own, else one
// made from the streams told apart), then the video at a random access point; audio and data
// from their first PES at that moment on. A part is cut at the split size, at the next random
// access point (or the next audio frame of a programme without video). Nothing is remuxed.
class TransportStreamWriter : public PacketOutput
{
public:
    // `videoPid` 0: a radio programme.
    TransportStreamWriter(const QString& path, qint64 splitBytes, int videoPid,
                          const StreamSurvey& survey, ReportSink& reports);
    ~TransportStreamWriter() override;

    void create() override;
    // Every packet from the receiver, after the survey saw it.
    void packet(const TsPacket& packet) override;
    void flush() override;
    void finish() override;

    bool failed() const override { return m_failed; }
    // From the first to the last picture's timestamp written (audio frame without video).
    std::int64_t playTicks() const override { return m_lastPts - m_firstPts.value_or(m_lastPts); }
    qint64 bytesWritten() const override;
    QStringList files() const override;
    QString stateText() const override;

private:
    enum class Hold
    {
        None,
        ForStart, // the recording's beginning: packets before a random access point are dropped
        ForCut    // a new part: packets before it stay in the current part
    };

    void startHolding(Hold why, const TsPacket& packet);
    void hold(const TsPacket& packet);
    void decide();
    void beginPart();
    void writeHeld();
    void reportStreams();
    void writeTables();
    void writeOwnTables();
    void writePacket(const char* bytes);
    void time(const TsPacket& packet);
    int timedPid() const;
    void writeBytes(const QByteArray& bytes);
    bool openNextPart();
    void stopWriting();
    OutputFile& file() const { return *m_parts.current(); }

    qint64 m_splitBytes;
    int m_videoPid;
    const StreamSurvey& m_survey;
    ReportSink& m_reports;
    PartFiles m_parts;
    bool m_splitting;
    bool m_started = false;
    bool m_failed = false;
    bool m_finished = false;
    qint64 m_pictureStart = 0; // in the current part: where the last picture began

    Hold m_hold = Hold::None;
    QByteArray m_held;         // whole packets
    QByteArray m_videoStart;   // the held video PES's payload
    qint64 m_droppedBytes = 0; // before the start, looking for a random access point
    bool m_startAnywhere = false;
    std::bitset<8192> m_begunPids; // whose first PES has begun in the recording
    QSet<int> m_reportedPids;
    int m_changesReported = -1;

    int m_patCounter = 0;
    int m_pmtCounter = 0;
    int m_ownPmtVersion = 0;
    int m_tablesWritten = -1; // the survey's changes() when the tables were last written
    qint64 m_packetsSinceTables = 0;
    std::optional<std::int64_t> m_firstPts;
    std::int64_t m_lastPts = 0;
};
