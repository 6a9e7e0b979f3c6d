#pragma once

#include "CaptureOutput.h"
#include "CaptureReports.h"
#include "CaptureRequest.h"
#include "CaptureResult.h"
#include "PidChannels.h"
#include "PidSilenceWatch.h"
#include "StreamReceiver.h"

#include <QElapsedTimer>
#include <QTimer>

// One capture on its own thread: packets from the receiver become units, units go to the output,
// and once a second the user learns how it goes.
class CaptureWorker : private StreamReceiver::Listener
{
public:
    CaptureWorker(const CaptureRequest& request, CaptureOutput& output, CaptureReports& reports);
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
    CaptureOutput& m_output;
    CaptureReports& m_reports;
    PidChannels m_channels;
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
