/*
 * Sends the packets of the requested PIDs through the continuity check into each channel's
 * assembler, and passes finished units with placed timestamps to m_start. A unit comes out only
 * when the next one begins, so finish() has to fetch the last ones before it ends the start. After
 * a reconnect restart() clears the counters and half-built units, while m_origin stays.
 */
#include "PidChannels.h"

PidChannels::PidChannels(const CaptureRequest& request, CaptureOutput& output, ReportSink& reports)
    : m_start(request.videoPid, request.audioPids, output, reports)
{
    for (int pid : request.pids()) {
        m_channels.push_back(std::make_unique<Channel>(pid, m_origin));
        m_channelOfPid[pid] = m_channels.back().get();
    }
}

bool PidChannels::packet(TsPacket packet)
{
    Channel* channel = m_channelOfPid[packet.pid()];
    if (!channel)
        return false;
    if (packet.transportError()) {
        ++m_transportErrors;
        return false;
    }
    // A repeated packet would put its bytes into the unit twice.
    const ContinuityCheck::Result order = channel->continuity.check(packet);
    if (order == ContinuityCheck::Result::Duplicate || order == ContinuityCheck::Result::NoPayload)
        return false;
    ++channel->packets;
    const bool lost = order == ContinuityCheck::Result::Lost;
    if (lost)
        ++channel->lostRuns;
    if (packet.payloadSize() == 0)
        return false;
    auto unit =
        channel->assembler.push(packet.payload(), packet.payloadSize(), packet.unitStart(), lost);
    if (!unit)
        return false;
    unitDone(*channel, std::move(*unit));
    return true;
}

void PidChannels::restart()
{
    for (const auto& channel : m_channels) {
        channel->continuity.restart();
        channel->assembler.restart();
    }
}

void PidChannels::finish()
{
    for (const auto& channel : m_channels) {
        if (auto unit = channel->assembler.takeComplete())
            unitDone(*channel, std::move(*unit));
    }
    m_start.finish();
}

void PidChannels::unitDone(Channel& channel, PesAssembler::Unit&& unit)
{
    MediaUnit media{channel.pid, unit.pts, unit.dts, std::move(unit.payload), unit.afterLoss};
    // When the timestamps cannot be placed, the unit is dropped and only its buffer is used again.
    if (channel.time.place(media.pts, media.dts))
        m_start.push(unit.streamId, media);
    channel.assembler.recycle(std::move(media.payload));
}
