#pragma once

#include "CaptureOutput.h"
#include "CleanStart.h"
#include "FrameSplitter.h"
#include "MediaUnit.h"
#include "ReportSink.h"
#include "StreamFormat.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <deque>
#include <map>
#include <memory>
#include <optional>

// Decides where the recording begins and what it holds: every PID told apart by its first units
// and split into frames, video from a clean start (a GOP's first shown picture), audio from that
// picture's time on. Frames wait until each PID is known (or a second has passed), then the
// output begins; after that they pass straight through. A PID that sends only later joins then.
class RecordingStart
{
public:
    RecordingStart(int videoPid, const QList<int>& audioPids, CaptureOutput& output,
                   ReportSink& reports);
    ~RecordingStart();

    // The unit stays the caller's; its payload may come back as another, spare buffer.
    void push(int streamId, MediaUnit& unit);
    // The capture ends: what the parsers and the start hold is written.
    void finish();

    // Play time written so far: from the first to the end of the last picture (audio frame when
    // there is no video).
    std::int64_t playTicks() const;

private:
    void identify(int pid, int streamId, const QByteArray& payload);
    void frame(MediaUnit& frame);
    bool ready() const;
    void begin();
    void pass(const MediaUnit& frame);
    void giveUpVideo();

    int m_videoPid;
    QList<int> m_audioPids;
    CaptureOutput& m_output;
    ReportSink& m_reports;

    QHash<int, StreamFormat> m_formats;
    std::map<int, std::unique_ptr<FrameSplitter>> m_splitters;
    QSet<int> m_refused;
    QSet<int> m_joining; // told apart after the output began
    CleanStart m_cleanStart;
    std::optional<std::int64_t> m_firstAudio;
    std::deque<MediaUnit> m_waiting;
    qint64 m_waitingBytes = 0;
    bool m_begun = false;
    QList<int> m_recorded;

    int m_timedPid = 0;
    std::optional<std::int64_t> m_firstTime;
    std::int64_t m_endTime = 0;
};
