#include "CaptureWorker.h"

#include "CaptureTexts.h"
#include "ZedBasicObjects/ComError.h"

namespace {

constexpr int ReportInterval = 1000;
// The streams of a programme show within a second; so much of an HD broadcast is held meanwhile.
constexpr qsizetype MaxUndecidedBytes = 4 * 1024 * 1024;
constexpr int MaxSecondsDeciding = 2;

} // namespace

CaptureWorker::CaptureWorker(const CaptureRequest& request, CaptureTarget& target,
                             StreamSurvey& survey, CaptureReports& reports)
    : m_request(request), m_target(target), m_survey(survey), m_reports(reports),
      m_deciding(target.frames != nullptr), m_receiver(request, *this), m_silence(reports)
{
    if (target.frames)
        m_start = std::make_unique<RecordingStart>(request.videoPid, request.audioPids,
                                                   *target.frames, reports);
    for (int pid : request.pids()) {
        m_channels.push_back(std::make_unique<PidChannel>(pid, m_origin));
        m_channelOfPid[pid] = m_channels.back().get();
    }
    m_clock.setInterval(ReportInterval);
    QObject::connect(&m_clock, &QTimer::timeout, [this] { everySecond(); });
}

CaptureWorker::~CaptureWorker()
{
    finish();
}

void CaptureWorker::start()
{
    m_reports.state(CaptureTexts::ReceiveThread, CaptureTexts::connecting(m_request.endpoint()));
    m_reports.state(CaptureTexts::WriteThread, m_target.files().stateText());
    m_clock.start();
    m_sincePackets.start();
    m_receiver.start();
}

void CaptureWorker::streamStarted()
{
    m_reports.message(CaptureTexts::connected(m_request.endpoint(), m_request.pids()));
    // What came before a reconnect is decided on as it is: counters start anew now.
    if (m_deciding && !m_undecided.isEmpty())
        decideFormat();
    for (const auto& channel : m_channels) {
        channel->continuity.restart();
        channel->assembler.restart();
    }
}

void CaptureWorker::packet(TsPacket packet)
{
    m_survey.push(packet);
    if (!m_deciding) {
        route(packet);
        return;
    }
    m_undecided.append(reinterpret_cast<const char*>(packet.bytes()), TsPacket::Size);
    if (m_survey.allKnown() || m_undecided.size() >= MaxUndecidedBytes)
        decideFormat();
}

void CaptureWorker::decideFormat()
{
    m_deciding = false;
    QStringList unfit;
    for (const TsStream& stream : m_survey.streams()) {
        if (m_request.pids().contains(stream.pid) &&
            (isVideo(stream.codec) || isAudio(stream.codec)) && !fitsProgramStream(stream.codec))
            unfit.append(CaptureTexts::streamFound(stream.pid, codecName(stream.codec)));
    }
    if (!unfit.isEmpty())
        switchToTransportStream(unfit);
    const QByteArray held = std::exchange(m_undecided, QByteArray());
    for (qsizetype at = 0; at + TsPacket::Size <= held.size(); at += TsPacket::Size)
        route(TsPacket(reinterpret_cast<const std::uint8_t*>(held.constData() + at)));
}

void CaptureWorker::switchToTransportStream(const QStringList& unfit)
{
    auto packets = std::make_unique<TransportStreamWriter>(
        m_target.transportPath, m_target.splitBytes, m_request.videoPid, m_survey, m_reports);
    try {
        packets->create();
    } catch (const ComError& error) {
        m_reports.message(CaptureTexts::transportStreamNotCreated(error.description()));
        return;
    }
    m_reports.message(CaptureTexts::recordedAsTransportStream(unfit, packets->files().value(0)));
    m_start.reset();
    m_target.frames->discard();
    m_target.frames.reset();
    m_target.packets = std::move(packets);
}

void CaptureWorker::route(const TsPacket& packet)
{
    if (m_target.packets)
        m_target.packets->packet(packet);
    PidChannel* channel = m_channelOfPid[packet.pid()];
    if (!channel)
        return;
    if (packet.transportError()) {
        ++m_transportErrors;
        return;
    }
    const ContinuityCheck::Result order = channel->continuity.check(packet);
    if (order == ContinuityCheck::Result::Duplicate || order == ContinuityCheck::Result::NoPayload)
        return;
    ++channel->packets;
    const bool lost = order == ContinuityCheck::Result::Lost;
    if (lost)
        ++channel->lostRuns;
    if (!m_start) {
        // The transport stream keeps the packets as they are.
        if (m_target.packets->failed())
            m_receiver.stop();
        return;
    }
    if (packet.payloadSize() == 0)
        return;
    if (auto unit = channel->assembler.push(packet.payload(), packet.payloadSize(),
                                            packet.unitStart(), lost))
        unitDone(*channel, std::move(*unit));
}

void CaptureWorker::unitDone(PidChannel& channel, PesAssembler::Unit&& unit)
{
    MediaUnit media{channel.pid, unit.pts, unit.dts, std::move(unit.payload), unit.afterLoss};
    if (channel.time.place(media.pts, media.dts))
        m_start->push(unit.streamId, media);
    channel.assembler.recycle(std::move(media.payload));
    if (m_target.files().failed())
        m_receiver.stop();
}

void CaptureWorker::interrupted(StreamReceiver::Interruption why, const QString& detail,
                                int retryMs)
{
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
    if (m_deciding && ++m_secondsDeciding >= MaxSecondsDeciding)
        decideFormat();
    m_target.files().flush();
    if (m_target.files().failed())
        m_receiver.stop();
    reportFaults();
    watchData();
    reportStates();
    m_reports.sendDueStates();
}

void CaptureWorker::reportFaults()
{
    QList<std::pair<int, qint64>> lost;
    for (const auto& channel : m_channels) {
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
    if (m_transportErrors > m_transportErrorsReported)
        m_reports.message(
            CaptureTexts::transportErrors(m_transportErrors - m_transportErrorsReported));
    m_transportErrorsReported = m_transportErrors;
}

void CaptureWorker::watchData()
{
    // After a write error the capture stops receiving on purpose: that is no loss of data.
    if (m_receiver.phase() == StreamReceiver::Phase::Stopped)
        return;
    // Whole packets of the recorded PIDs count: a reconnect's header or a cut packet is no flow.
    qint64 packets = 0;
    for (const auto& channel : m_channels)
        packets += channel->packets;
    if (packets != m_packetsAtLastSecond) {
        m_sincePackets.start();
        m_streamMs += ReportInterval;
    }
    m_packetsAtLastSecond = packets;
    const bool flowing = m_sincePackets.elapsed() < m_request.timing.dataFlowTimeoutMs;
    if (flowing != m_dataFlowing)
        m_reports.dataFlow(flowing);
    m_dataFlowing = flowing;
    const QTime now = QTime::currentTime();
    for (const auto& channel : m_channels)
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
    m_bytesAtLastSecond = bytes;
    m_reports.state(CaptureTexts::WriteThread, m_target.files().stateText());
    if (const QStringList streams = recordedStreams(); !streams.isEmpty())
        m_reports.state(CaptureTexts::StreamsRow, streams.join("; "));
}

// The transport stream keeps every stream of the programme; frames only those they can hold.
QStringList CaptureWorker::recordedStreams() const
{
    QStringList streams;
    for (const TsStream& stream : m_survey.streams()) {
        if (m_target.packets ||
            (m_request.pids().contains(stream.pid) && fitsProgramStream(stream.codec)))
            streams.append(m_survey.describe(stream));
    }
    return streams;
}

void CaptureWorker::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_clock.stop();
    m_receiver.stop();
    if (m_deciding)
        decideFormat();
    if (m_start) {
        for (const auto& channel : m_channels) {
            if (auto unit = channel->assembler.takeComplete())
                unitDone(*channel, std::move(*unit));
        }
        m_start->finish();
    }
    CaptureFiles& files = m_target.files();
    files.finish();
    reportFaults();
    m_reports.finalState(CaptureTexts::ReceiveThread, CaptureTexts::receiveEnded());
    m_reports.finalState(CaptureTexts::WriteThread,
                         files.failed() ? CaptureTexts::writeStopped()
                                        : CaptureTexts::writeEnded(files.bytesWritten()));
    const CaptureResult done = result();
    if (!done.streams.isEmpty())
        m_reports.finalState(CaptureTexts::StreamsRow, done.streams.join("; "));
    m_reports.message(CaptureTexts::summary(done));
    m_reports.finished(done);
}

CaptureResult CaptureWorker::result() const
{
    CaptureResult done;
    done.playTicks = m_start ? m_start->playTicks() : m_target.packets->playTicks();
    done.bytesWritten = m_target.files().bytesWritten();
    done.files = m_target.files().files();
    done.streams = recordedStreams();
    for (const auto& channel : m_channels)
        done.continuityErrorsByPid.append({channel->pid, channel->lostRuns});
    done.garbageBytes = m_receiver.skippedBytes();
    done.transportErrorPackets = m_transportErrors;
    done.interruptions = m_interruptions;
    done.writeFailed = m_target.files().failed();
    return done;
}
