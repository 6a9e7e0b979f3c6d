/*
 * Runs one capture: packets from the receiver go straight into the packet path, and a timer does
 * the rest once a second. Each tick flushes the files, stops the receiver after a write error, and
 * reports new faults, data flow and states. Faults and the data rate are differences between
 * running totals and the values kept from the tick before. finish() closes things in a fixed
 * order, from the receiver through the path to the files, and then sends the result. The timer
 * needs a running event loop in the worker's thread.
 */
#include "CaptureWorker.h"

#include "CaptureTexts.h"

namespace {

// Timer period in milliseconds, and also the step by which m_streamMs grows, so the two have to
// stay the same.
constexpr int ReportInterval = 1000;

} // namespace

// The request, target and reports are held by reference and must outlive the worker, as the
// destructor may still use them. The path gets a callback that stops the receiver, but it is
// constructed before the receiver, so the callback must not run during construction.
CaptureWorker::CaptureWorker(const CaptureRequest& request, CaptureTarget& target,
                             StreamSurvey& survey, CaptureReports& reports)
    : m_request(request), m_target(target), m_reports(reports),
      m_path(request, target, survey, reports, [this] { m_receiver.stop(); }),
      m_receiver(request, *this), m_silence(reports)
{
    m_clock.setInterval(ReportInterval);
    QObject::connect(&m_clock, &QTimer::timeout, [this] { everySecond(); });
}

CaptureWorker::~CaptureWorker()
{
    // Does nothing if finish() was already called; otherwise the files are still finished and the
    // final reports sent.
    finish();
}

void CaptureWorker::start()
{
    m_reports.state(CaptureTexts::ReceiveThread, CaptureTexts::connecting(m_request.endpoint()));
    m_reports.state(CaptureTexts::WriteThread, m_target.files().stateText());
    m_clock.start();
    // Starts the time without packets, so a server that never delivers is also reported as missing
    // data flow once the timeout has passed.
    m_sincePackets.start();
    m_receiver.start();
}

void CaptureWorker::streamStarted()
{
    m_reports.message(CaptureTexts::connected(m_request.endpoint(), m_request.pids()));
    m_path.restart();
}

void CaptureWorker::packet(TsPacket packet)
{
    m_path.packet(packet);
}

void CaptureWorker::interrupted(StreamReceiver::Interruption why, const QString& detail,
                                int retryMs)
{
    // Only the loss of a running stream counts. A lost connection followed by three failed
    // attempts to connect is one interruption, though each attempt gets its message.
    if (why == StreamReceiver::Interruption::Stalled || why == StreamReceiver::Interruption::Lost)
        ++m_interruptions;
    switch (why) {
    case StreamReceiver::Interruption::ConnectFailed:
        m_reports.message(CaptureTexts::connectFailed(m_request.endpoint(), detail, retryMs));
        break;
    case StreamReceiver::Interruption::Stalled:
        m_reports.message(CaptureTexts::stalled(m_request.timing.stallTimeoutMs, retryMs));
        break;
    case StreamReceiver::Interruption::Lost:
        m_reports.message(CaptureTexts::connectionLost(detail, retryMs));
        break;
    case StreamReceiver::Interruption::UnexpectedAnswer:
        m_reports.message(CaptureTexts::unexpectedAnswer(detail, retryMs));
        break;
    }
    m_reports.state(CaptureTexts::ReceiveThread, CaptureTexts::waitingToRetry(retryMs));
}

void CaptureWorker::everySecond()
{
    m_path.secondPassed();
    m_target.files().flush();
    // Asked after the flush, so an error the flush records stops the receiver in the same second.
    if (m_target.files().failed())
        m_receiver.stop();
    reportFaults();
    watchData();
    reportStates();
    // Comes last, so states held back in earlier seconds go out with their newest text.
    m_reports.sendDueStates();
}

void CaptureWorker::reportFaults()
{
    // Only what is new since the last call is reported: with 5 lost runs, 3 of them already
    // reported, the message says 2. The totals stay untouched for the final result.
    QList<std::pair<int, qint64>> lost;
    for (const auto& channel : m_path.channels()) {
        if (channel->lostRuns > channel->lostRunsReported)
            lost.append({channel->pid, channel->lostRuns - channel->lostRunsReported});
        channel->lostRunsReported = channel->lostRuns;
    }
    if (!lost.isEmpty())
        m_reports.message(CaptureTexts::continuityErrors(lost));
    const qint64 skipped = m_receiver.skippedBytes();
    if (skipped > m_skippedReported)
        m_reports.message(CaptureTexts::garbageSkipped(skipped - m_skippedReported));
    m_skippedReported = skipped;
    const qint64 transportErrors = m_path.transportErrors();
    if (transportErrors > m_transportErrorsReported)
        m_reports.message(
            CaptureTexts::transportErrors(transportErrors - m_transportErrorsReported));
    m_transportErrorsReported = transportErrors;
}

void CaptureWorker::watchData()
{
    // After a write error the capture stops receiving on purpose: that is no loss of data.
    if (m_receiver.phase() == StreamReceiver::Phase::Stopped)
        return;
    // Whole packets of the recorded PIDs count: a reconnect's header or a cut packet is no flow.
    qint64 packets = 0;
    for (const auto& channel : m_path.channels())
        packets += channel->packets;
    // Stream time advances only in seconds that brought packets. The silence watch measures
    // against it, so a lost connection does not make every PID look silent.
    if (packets != m_packetsAtLastSecond) {
        m_sincePackets.start();
        m_streamMs += ReportInterval;
    }
    m_packetsAtLastSecond = packets;
    // With a timeout of 2500 ms the flow counts as lost on the third tick without new packets, and
    // as back on the first tick with some.
    const bool flowing = m_sincePackets.elapsed() < m_request.timing.dataFlowTimeoutMs;
    if (flowing != m_dataFlowing)
        m_reports.dataFlow(flowing);
    m_dataFlowing = flowing;
    const QTime now = QTime::currentTime();
    for (const auto& channel : m_path.channels())
        m_silence.observe(channel->pid, channel->packets, m_streamMs, now);
}

void CaptureWorker::reportStates()
{
    const qint64 bytes = m_receiver.bytesReceived();
    switch (m_receiver.phase()) {
    case StreamReceiver::Phase::Connecting:
        m_reports.state(CaptureTexts::ReceiveThread,
                        CaptureTexts::connecting(m_request.endpoint()));
        break;
    case StreamReceiver::Phase::Streaming:
        // The rate assumes one second between calls: 500000 new bytes are 4 Mbit/s.
        m_reports.state(CaptureTexts::ReceiveThread,
                        CaptureTexts::receiving((bytes - m_bytesAtLastSecond) * 8 / 1e6));
        break;
    case StreamReceiver::Phase::Waiting:
        m_reports.state(CaptureTexts::ReceiveThread,
                        CaptureTexts::waitingToRetry(m_receiver.retryMs()));
        break;
    case StreamReceiver::Phase::Stopped:
        m_reports.state(CaptureTexts::ReceiveThread, CaptureTexts::receiveEnded());
        break;
    }
    // Updated in every phase, so the first rate after a pause does not include bytes counted in
    // earlier seconds.
    m_bytesAtLastSecond = bytes;
    m_reports.state(CaptureTexts::WriteThread, m_target.files().stateText());
    if (const QStringList streams = m_path.recordedStreams(); !streams.isEmpty())
        m_reports.state(CaptureTexts::StreamsRow, streams.join("; "));
}

void CaptureWorker::finish()
{
    if (m_finished)
        return;
    // Set before the work starts, so a second call, such as the destructor's, returns at once.
    m_finished = true;
    m_clock.stop();
    // The receiver stops first so that no packet follows; then the path hands over what it still
    // holds, and only then are the files finished. Another order could lose the last units.
    m_receiver.stop();
    m_path.finish();
    CaptureFiles& files = m_target.files();
    files.finish();
    // Reports the faults since the last tick, including those found while finishing.
    reportFaults();
    // The timer no longer runs, so nothing would send a state held back by the one-second rule;
    // finalState() does not wait.
    m_reports.finalState(CaptureTexts::ReceiveThread, CaptureTexts::receiveEnded());
    m_reports.finalState(CaptureTexts::WriteThread,
                         files.failed() ? CaptureTexts::writeStopped()
                                        : CaptureTexts::writeEnded(files.bytesWritten()));
    // Taken after the files are finished, so that sizes and file names are final.
    const CaptureResult done = result();
    if (!done.streams.isEmpty())
        m_reports.finalState(CaptureTexts::StreamsRow, done.streams.join("; "));
    m_reports.message(CaptureTexts::summary(done));
    m_reports.finished(done);
}

CaptureResult CaptureWorker::result() const
{
    CaptureResult done;
    done.playTicks = m_path.playTicks();
    done.bytesWritten = m_target.files().bytesWritten();
    done.files = m_target.files().files();
    done.streams = m_path.recordedStreams();
    // Full totals for each channel, zeros included, unlike the differences in reportFaults().
    for (const auto& channel : m_path.channels())
        done.continuityErrorsByPid.append({channel->pid, channel->lostRuns});
    done.garbageBytes = m_receiver.skippedBytes();
    done.transportErrorPackets = m_path.transportErrors();
    done.interruptions = m_interruptions;
    done.writeFailed = m_target.files().failed();
    return done;
}
