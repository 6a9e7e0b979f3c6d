#pragma once

#include "CaptureOutput.h"
#include "CaptureRequest.h"
#include "ContinuityCheck.h"
#include "PesAssembler.h"
#include "RecordingStart.h"
#include "ReportSink.h"
#include "TimestampLine.h"
#include "TsPacket.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The recorded PIDs' packets on their way to the recording: each PID's continuity checked, its
// payloads joined into units and their timestamps placed on the recording's line, the units
// handed to the recording's start. Packets of other PIDs are no concern. Needs no connection:
// what the stream socket brings goes in packet by packet.
class PidChannels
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

    PidChannels(const CaptureRequest& request, CaptureOutput& output, ReportSink& reports);

    // True when a unit went on towards the output.
    bool packet(TsPacket packet);
    // A new connection: what is in progress belongs to the old one.
    void restart();
    // The capture ends: the last complete units go on, then what the start holds back.
    void finish();

    // Video first, then audio, as requested.
    const std::vector<std::unique_ptr<Channel>>& channels() const { return m_channels; }
    qint64 transportErrors() const { return m_transportErrors; }
    std::int64_t playTicks() const { return m_start.playTicks(); }

private:
    void unitDone(Channel& channel, PesAssembler::Unit&& unit);

    std::optional<std::int64_t> m_origin;
    std::vector<std::unique_ptr<Channel>> m_channels;
    std::array<Channel*, 8192> m_channelOfPid{};
    RecordingStart m_start;
    qint64 m_transportErrors = 0;
};
