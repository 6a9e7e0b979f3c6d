/*
 * Feeds each transport packet to the survey and then to the output, either untouched to
 * m_target.packets or, joined into units, to m_start for frames. When the target has frames,
 * packets are first held in m_undecided; decideFormat() settles the output once and replays them
 * through route(), so the waiting time is not missing from the recording. Without m_start,
 * m_target.packets has to be set, as route() and playTicks() then use it unchecked. A failed write
 * is passed on through m_outputFailed, and finish() comes last.
 */
#include "PacketPath.h"

#include "CaptureTexts.h"
#include "TransportStreamWriter.h"
#include "ZedBasicObjects/ComError.h"

namespace {

// The streams of a programme show within a second; so much of an HD broadcast is held meanwhile.
constexpr qsizetype MaxUndecidedBytes = 4 * 1024 * 1024;
constexpr int MaxSecondsDeciding = 2;

} // namespace

PacketPath::PacketPath(const CaptureRequest& request, CaptureTarget& target, StreamSurvey& survey,
                       ReportSink& reports, std::function<void()> outputFailed)
    : m_request(request), m_target(target), m_survey(survey), m_reports(reports),
      m_outputFailed(std::move(outputFailed)), m_deciding(target.frames != nullptr)
{
    if (target.frames)
        m_start = std::make_unique<RecordingStart>(request.videoPid, request.audioPids,
                                                   *target.frames, reports);
    for (int pid : request.pids()) {
        // Every channel gets the same m_origin, so video and audio are placed against one common
        // origin. The channels live behind pointers because m_channelOfPid keeps their addresses
        // while the vector grows.
        m_channels.push_back(std::make_unique<Channel>(pid, m_origin));
        m_channelOfPid[pid] = m_channels.back().get();
    }
}

void PacketPath::packet(const TsPacket& packet)
{
    m_survey.push(packet);
    if (!m_deciding) {
        route(packet);
        return;
    }
    m_undecided.append(reinterpret_cast<const char*>(packet.bytes()), TsPacket::Size);
    // At 188 bytes a packet the limit is reached with packet 22311, so a stream the survey cannot
    // make out does not hold packets back without end.
    if (m_survey.allKnown() || m_undecided.size() >= MaxUndecidedBytes)
        decideFormat();
}

void PacketPath::restart()
{
    // What came before a reconnect is decided on as it is: counters start anew now.
    if (m_deciding && !m_undecided.isEmpty())
        decideFormat();
    // The held packets have to be routed before this: replayed after the reset, they would set the
    // counters from the old connection, and the first new packet would look like a loss.
    for (const auto& channel : m_channels) {
        channel->continuity.restart();
        channel->assembler.restart();
    }
    if (m_target.packets)
        m_target.packets->restart();
}

void PacketPath::secondPassed()
{
    // The second call decides even when streams are still unknown: one the survey has not listed
    // does not count as unfit, so it cannot cause a switch.
    if (m_deciding && ++m_secondsDeciding >= MaxSecondsDeciding)
        decideFormat();
}

void PacketPath::decideFormat()
{
    m_deciding = false;
    QStringList unfit;
    for (const TsStream& stream : m_survey.streams()) {
        if (m_request.pids().contains(stream.pid) &&
            (isVideo(stream.codec) || isAudio(stream.codec)) && !fitsProgramStream(stream.codec))
            unfit.append(CaptureTexts::streamFound(stream.pid, codecName(stream.codec)));
    }
    // The output has to be settled before the replay below, since route() goes by m_start and
    // m_target.packets.
    if (!unfit.isEmpty())
        switchToTransportStream(unfit);
    const QByteArray held = std::exchange(m_undecided, QByteArray());
    for (qsizetype at = 0; at + TsPacket::Size <= held.size(); at += TsPacket::Size)
        route(TsPacket(reinterpret_cast<const std::uint8_t*>(held.constData() + at)));
}

void PacketPath::switchToTransportStream(const QStringList& unfit)
{
    auto packets = std::make_unique<TransportStreamWriter>(
        m_target.transportPath, m_target.splitBytes, m_request.videoPid, m_survey, m_reports);
    try {
        // The new file is created while the frames' output is still whole: if this throws, the
        // recording goes on as frames.
        packets->create();
    } catch (const ComError& error) {
        m_reports.message(CaptureTexts::transportStreamNotCreated(error.description()));
        return;
    }
    m_reports.message(CaptureTexts::recordedAsTransportStream(unfit, packets->files().value(0)));
    // The start goes first, as it was built on the frames' output that is discarded next.
    m_start.reset();
    m_target.frames->discard();
    m_target.frames.reset();
    m_target.packets = std::move(packets);
}

void PacketPath::route(const TsPacket& packet)
{
    // This comes ahead of the PID filter and the checks, so the output also gets other PIDs,
    // duplicates and damaged packets.
    if (m_target.packets)
        m_target.packets->packet(packet);
    Channel* channel = m_channelOfPid[packet.pid()];
    if (!channel)
        return;
    // A damaged packet stays out of the continuity check, since its counter may be damaged too.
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
    // After a failed write the callback comes again with each further packet that gets this far,
    // so it has to bear repeated calls.
    if (!m_start) {
        // The packets' output takes them as they are.
        if (m_target.packets->failed())
            m_outputFailed();
        return;
    }
    if (packet.payloadSize() == 0)
        return;
    if (auto unit = channel->assembler.push(packet.payload(), packet.payloadSize(),
                                            packet.unitStart(), lost))
        unitDone(*channel, std::move(*unit));
}

void PacketPath::unitDone(Channel& channel, PesAssembler::Unit&& unit)
{
    MediaUnit media{channel.pid, unit.pts, unit.dts, std::move(unit.payload), unit.afterLoss};
    // A unit that cannot be placed is left out of the recording, but its buffer still goes back
    // for reuse.
    if (channel.time.place(media.pts, media.dts))
        m_start->push(unit.streamId, media);
    channel.assembler.recycle(std::move(media.payload));
    if (m_target.files().failed())
        m_outputFailed();
}

void PacketPath::finish()
{
    // A capture that ends while packets are still held would otherwise lose them.
    if (m_deciding)
        decideFormat();
    if (!m_start)
        return;
    for (const auto& channel : m_channels) {
        if (auto unit = channel->assembler.takeComplete())
            unitDone(*channel, std::move(*unit));
    }
    m_start->finish();
}

std::int64_t PacketPath::playTicks() const
{
    return m_start ? m_start->playTicks() : m_target.packets->playTicks();
}

// The packets' output keeps every stream of the programme it carries; frames only those they can
// hold.
QStringList PacketPath::recordedStreams() const
{
    QStringList streams;
    for (const TsStream& stream : m_survey.streams()) {
        if ((m_target.packets && m_target.packets->carries(stream)) ||
            (m_request.pids().contains(stream.pid) && fitsProgramStream(stream.codec)))
            streams.append(m_survey.describe(stream));
    }
    return streams;
}
