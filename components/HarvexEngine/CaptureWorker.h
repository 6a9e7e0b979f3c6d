#pragma once

#include "CaptureReports.h"
#include "CaptureRequest.h"
#include "CaptureResult.h"
#include "CaptureTarget.h"
#include "PacketPath.h"
#include "PidSilenceWatch.h"
#include "StreamReceiver.h"
#include "StreamSurvey.h"

#include <QElapsedTimer>
#include <QTimer>

// One capture on its own thread: packets from the receiver go their way to the recording, and
// once a second the user learns how it goes.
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
    void streamStarted() override;
    void packet(TsPacket packet) override;
    void interrupted(StreamReceiver::Interruption why, const QString& detail, int retryMs) override;

    void everySecond();
    void watchData();
    void reportFaults();
    void reportStates();
    CaptureResult result() const;

    const CaptureRequest& m_request;
    CaptureTarget& m_target;
    CaptureReports& m_reports;
    PacketPath m_path;
    StreamReceiver m_receiver;
    QTimer m_clock;
    PidSilenceWatch m_silence;
    QElapsedTimer m_sincePackets;
    qint64 m_packetsAtLastSecond = 0;
    qint64 m_streamMs = 0; // runs only while packets arrive
    bool m_dataFlowing = true;
    int m_interruptions = 0;
    qint64 m_transportErrorsReported = 0;
    qint64 m_skippedReported = 0;
    qint64 m_bytesAtLastSecond = 0;
    bool m_finished = false;
};
