#pragma once

#include "CaptureOutput.h"
#include "MediaUnit.h"
#include "ReportSink.h"
#include "StreamFormat.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <deque>
#include <optional>

// Decides where the recording begins and what it holds: video from a sequence header on, audio
// from that picture's time on, every PID told apart by its first units. Units wait until each
// PID is known (or a second has passed), then the output begins; after that they pass straight
// through.
class RecordingStart
{
public:
    RecordingStart(int videoPid, const QList<int>& audioPids, CaptureOutput& output,
                   ReportSink& reports);

    // Takes the unit over while it waits; otherwise it is written at once and stays the caller's.
    void push(int streamId, MediaUnit& unit);
    // The capture ends: whatever waits is written.
    void finish();

    // Play time written so far, from the first PID of the recording.
    std::int64_t playTicks() const;

private:
    void identify(int pid, int streamId, const QByteArray& payload);
    bool admit(const MediaUnit& unit);
    bool ready() const;
    void begin();
    void pass(const MediaUnit& unit);

    int m_videoPid;
    QList<int> m_audioPids;
    CaptureOutput& m_output;
    ReportSink& m_reports;

    QHash<int, StreamFormat> m_formats;
    QSet<int> m_refused;
    std::optional<std::int64_t> m_pictureStart;
    std::optional<std::int64_t> m_firstAudio;
    std::deque<MediaUnit> m_waiting;
    bool m_begun = false;
    QList<int> m_recorded;

    int m_timedPid = 0;
    std::optional<std::int64_t> m_firstTime;
    std::int64_t m_lastTime = 0;
    std::int64_t m_lastStep = 0;
};
