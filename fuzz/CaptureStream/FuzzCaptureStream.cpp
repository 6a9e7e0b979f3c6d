// The capture path: bytes as the stream socket brings them (after the HTTP header), cut into TS
// packets, checked, joined, split into frames and written to files in a temporary folder.
// The first byte steers the capture: bit 0 elementary streams instead of a program stream, bit 1
// a new connection halfway, the rest the size of the pieces in which the bytes arrive.
#include "components/HarvexEngine/CaptureRequest.h"
#include "components/HarvexEngine/ElementaryStreamWriter.h"
#include "components/HarvexEngine/PidChannels.h"
#include "components/HarvexEngine/ProgramStreamWriter.h"
#include "components/HarvexEngine/TsResync.h"
#include "fuzz/FuzzFolder.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The receiver simulator's PIDs: MPEG-2 video, MPEG audio, AC3.
constexpr int VideoPid = 0x65;
const QList<int> AudioPids{0x66, 0x6A};
// Small parts, so that a part's end comes within the input.
constexpr qint64 SplitBytes = 64 * 1024;

class QuietReports : public ReportSink
{
public:
    void message(const QString&) override {}
};

class PacketsToChannels : public TsResync::PacketSink
{
public:
    PacketsToChannels(PidChannels& channels, CaptureOutput& output)
        : m_channels(channels), m_output(output)
    {
    }
    void packet(TsPacket packet) override
    {
        // A failed output stops the receiving, as the capture does.
        if (!m_output.failed())
            m_channels.packet(packet);
    }

private:
    PidChannels& m_channels;
    CaptureOutput& m_output;
};

std::unique_ptr<CaptureOutput> makeOutput(bool elementary, ReportSink& reports)
{
    const QDir& dir = fuzzFolder();
    if (elementary)
        return std::make_unique<ElementaryStreamWriter>(VideoPid, dir.filePath("video.m2v"),
                                                        AudioPids.first(),
                                                        dir.filePath("audio.m2a"), reports);
    return std::make_unique<ProgramStreamWriter>(dir.filePath("stream.m2p"), SplitBytes, reports);
}

void capture(const std::uint8_t* stream, std::size_t size, std::uint8_t control)
{
    const bool elementary = control & 1;
    const bool reconnect = control & 2;
    const std::size_t piece = 1 + std::size_t(control >> 2) * 127;

    QuietReports reports;
    const CaptureRequest request =
        CaptureRequest::make(QStringLiteral("127.0.0.1"), VideoPid,
                             elementary ? QList<int>{AudioPids.first()} : AudioPids, {});
    const std::unique_ptr<CaptureOutput> output = makeOutput(elementary, reports);
    output->create();
    PidChannels channels(request, *output, reports);
    PacketsToChannels sink(channels, *output);
    TsResync resync;
    const auto arrive = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to;) {
            const std::span<std::uint8_t> space = resync.space();
            const std::size_t length = std::min({piece, space.size(), to - at});
            std::memcpy(space.data(), stream + at, length);
            resync.commit(length, sink);
            at += length;
        }
    };
    if (reconnect) {
        arrive(0, size / 2);
        resync.restart();
        channels.restart();
        arrive(size / 2, size);
    } else {
        arrive(0, size);
    }
    channels.finish();
    output->finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    av_log_set_level(AV_LOG_QUIET);
    capture(data + 1, size - 1, data[0]);
    // The next input writes the same names: the writers never overwrite a file.
    QDir folder = fuzzFolder();
    for (const QString& name : folder.entryList(QDir::Files))
        folder.remove(name);
    return 0;
}
