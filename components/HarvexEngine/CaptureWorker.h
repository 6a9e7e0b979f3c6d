#pragma once

#include "CaptureReports.h"
#include "CaptureRequest.h"
#include "CaptureResult.h"
#include "CaptureTarget.h"
#include "ContinuityCheck.h"
#include "PesAssembler.h"
#include "PidSilenceWatch.h"
#include "RecordingStart.h"
#include "StreamReceiver.h"
#include "StreamSurvey.h"
#include "TimestampLine.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// One capture on its own thread: packets from the receiver go to the transport stream as they are,
// or become units for the program stream or elementary streams (once their streams are known to
// fit, else to a transport stream instead), and once a second the user learns how it goes.
class CaptureWorker : private StreamReceiver::Listener
{
public:
    CaptureWorker(const CaptureRequest& request, CaptureTarget& target, StreamSurvey& survey,
                  CaptureReports& reports);
    ~CaptureWorker() override;

    void start();
    // Ends the capture: the last complete units are written, the files finished, the summary sent.
    void finish();

private:
    struct PidChannel
    {
        explicit PidChannel(int pid, std::optional<std::int64_t>& origin) : pid(pid), time(origin)
        {
        }
        int pid;
        ContinuityCheck continuity;
        PesAssembler assembler;
        TimestampLine time;
        qint64 lostRuns = 0;
        qint64 lostRunsReported = 0;
        qint64 packets = 0;
    };

    void streamStarted() override;
    void packet(TsPacket packet) override;
    void interrupted(StreamReceiver::Interruption why, const QString& detail, int retryMs) override;

    void route(const TsPacket& packet);
    void decideFormat();
    void switchToTransportStream(const QStringList& unfit);
    void unitDone(PidChannel& channel, PesAssembler::Unit&& unit);
    void everySecond();
    void watchData();
    void reportFaults();
    void reportStates();
    CaptureResult result() const;
    QStringList recordedStreams() const;

    const CaptureRequest& m_request;
    CaptureTarget& m_target;
    StreamSurvey& m_survey;
    CaptureReports& m_reports;
    // Packets held until the streams are known, when frames are to be written.
    bool m_deciding;
    QByteArray m_undecided;
    int m_secondsDeciding = 0;
    std::optional<std::int64_t> m_origin;
    std::vector<std::unique_ptr<PidChannel>> m_channels;
    std::array<PidChannel*, 8192> m_channelOfPid{};
    std::unique_ptr<RecordingStart> m_start; // for frames only
    StreamReceiver m_receiver;
    QTimer m_clock;
    PidSilenceWatch m_silence;
    QElapsedTimer m_sincePackets;
    qint64 m_packetsAtLastSecond = 0;
    qint64 m_streamMs = 0; // runs only while packets arrive
    bool m_dataFlowing = true;
    int m_interruptions = 0;
    qint64 m_transportErrors = 0;
    qint64 m_transportErrorsReported = 0;
    qint64 m_skippedReported = 0;
    qint64 m_bytesAtLastSecond = 0;
    bool m_finished = false;
};
