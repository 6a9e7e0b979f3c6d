#pragma once

#include "CaptureRequest.h"
#include "CaptureTarget.h"
#include "ContinuityCheck.h"
#include "PesAssembler.h"
#include "RecordingStart.h"
#include "ReportSink.h"
#include "StreamSurvey.h"
#include "TimestampLine.h"
#include "TsPacket.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The packets' way from the stream to the recording, needing no connection: what the stream
// socket brings goes in packet by packet. Every packet shows the survey what the programme holds
// and goes to the transport stream as it is; for frames (held until their streams are known to
// fit, else to a transport stream instead) each recorded PID's continuity is checked, its
// payloads joined into units and their timestamps placed on the recording's line, the units
// handed to the recording's start.
class PacketPath
{
public:
    struct Channel
    {
        explicit Channel(int pid, std::optional<std::int64_t>& origin) : pid(pid), time(origin) {}
        int pid;
        ContinuityCheck continuity;
        PesAssembler assembler;
        TimestampLine time;
        qint64 lostRuns = 0;
        qint64 lostRunsReported = 0;
        qint64 packets = 0;
    };

    // `outputFailed` is called when a write has failed: receiving should end.
    PacketPath(const CaptureRequest& request, CaptureTarget& target, StreamSurvey& survey,
               ReportSink& reports, std::function<void()> outputFailed);

    void packet(const TsPacket& packet);
    // A new connection: what is in progress belongs to the old one.
    void restart();
    // Packets are held for the streams to be told apart for a while only.
    void secondPassed();
    // The capture ends: the last complete units go on, then what the start holds back.
    void finish();

    // Video first, then audio, as requested.
    const std::vector<std::unique_ptr<Channel>>& channels() const { return m_channels; }
    qint64 transportErrors() const { return m_transportErrors; }
    std::int64_t playTicks() const;
    QStringList recordedStreams() const;

private:
    void route(const TsPacket& packet);
    void decideFormat();
    void switchToTransportStream(const QStringList& unfit);
    void unitDone(Channel& channel, PesAssembler::Unit&& unit);

    const CaptureRequest& m_request;
    CaptureTarget& m_target;
    StreamSurvey& m_survey;
    ReportSink& m_reports;
    std::function<void()> m_outputFailed;
    // Packets held until the streams are known, when frames are to be written.
    bool m_deciding;
    QByteArray m_undecided;
    int m_secondsDeciding = 0;
    std::optional<std::int64_t> m_origin;
    std::vector<std::unique_ptr<Channel>> m_channels;
    std::array<Channel*, 8192> m_channelOfPid{};
    std::unique_ptr<RecordingStart> m_start; // for frames only
    qint64 m_transportErrors = 0;
};
