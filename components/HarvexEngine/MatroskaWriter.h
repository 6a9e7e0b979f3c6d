#pragma once

#include "AccessUnitParser.h"
#include "MatroskaMuxer.h"
#include "PacketOutput.h"
#include "PartFiles.h"
#include "ReportSink.h"
#include "StreamSurvey.h"

#include <QSet>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The programme as Matroska, in parts "<name>[01].mkv", ...: the access units libavcodec's
// parsers cut from every stream of the programme that Matroska can hold (video, every sound
// track with its language, DVB subtitles), with the stream's own timestamps, through
// libavformat's muxer. Each part begins at a random access point of the video with a muxer of
// its own, so it plays alone; a part is cut at the split size, or where a sound track joins the
// programme. Teletext is named in a message, not recorded. Nothing is decoded.
class MatroskaWriter : public PacketOutput
{
public:
    // `videoPid` 0: a radio programme.
    MatroskaWriter(const QString& path, qint64 splitBytes, int videoPid, const StreamSurvey& survey,
                   ReportSink& reports);
    ~MatroskaWriter() override;

    void create() override;
    void packet(const TsPacket& packet) override;
    void restart() override;
    void flush() override;
    void finish() override;

    bool failed() const override { return m_failed; }
    std::int64_t playTicks() const override { return m_lastPts - m_firstPts.value_or(m_lastPts); }
    // Every stream but teletext, and video only on the video PID (none for radio): parts are cut
    // at its pictures.
    bool carries(const TsStream& stream) const override;
    qint64 bytesWritten() const override;
    QStringList files() const override;
    QString stateText() const override;

private:
    struct Track;

    void makeTracks();
    void accessUnit(Track& track, const AccessUnit& unit);
    void learn(Track& track, const AccessUnit& unit, bool randomAccess);
    bool mayBegin(const Track& track, const AccessUnit& unit, bool randomAccess);
    bool wantsCut(const Track& track, bool randomAccess) const;
    void nextPart(const AccessUnit& first);
    bool partBeforeDone(std::int64_t dts) const;
    void endPartBefore();
    bool beginPart(const AccessUnit& first, OutputFile& out);
    void write(Track& track, const AccessUnit& unit, bool keyFrame);
    void closeMuxer();
    void stopWriting(const QString& reason);
    OutputFile& file() const { return *m_parts.current(); }

    qint64 m_splitBytes;
    int m_videoPid;
    const StreamSurvey& m_survey;
    ReportSink& m_reports;
    PartFiles m_parts;
    // The new part's file right after a cut, while the part before is still open; before the
    // muxers, which write into it.
    std::unique_ptr<OutputFile> m_nextFile;
    bool m_splitting;
    bool m_newParts = true; // false once a part could not be created: the current one grows
    bool m_failed = false;
    bool m_finished = false;

    std::vector<std::unique_ptr<Track>> m_tracks;
    std::array<Track*, 8192> m_trackOfPid{};
    QSet<int> m_notCarried;
    QSet<int> m_reportedPids;
    int m_tracksMade = -1; // the survey's changes() when tracks were last made
    std::optional<std::int64_t> m_origin;

    std::unique_ptr<MatroskaMuxer> m_muxer;
    bool m_begun = false;
    std::int64_t m_partOrigin = 0;       // the dts of its first picture: its time 0
    std::int64_t m_partPictureStart = 0; // the pts of its first picture
    // Right after a cut: the part before, still open for late sound (the new part's file
    // meanwhile is m_nextFile).
    std::unique_ptr<MatroskaMuxer> m_ending;
    std::int64_t m_endingOrigin = 0;
    // The first unit of a stream whose format is known: how long the start has waited.
    std::optional<std::int64_t> m_firstChance;
    bool m_withoutVideo = false;
    std::optional<std::int64_t> m_firstPts;
    std::int64_t m_lastPts = 0;
};
