// The capture path: bytes as the stream socket brings them (after the HTTP header), cut into TS
// packets, surveyed, then written as they are to a transport stream, cut into access units for
// Matroska, or checked, joined, split into frames and written (or, for streams frames cannot
// hold, a transport stream after all) to files in a temporary folder. The first byte steers the
// capture: bit 2 a transport stream (bit 7 Matroska instead, bit 0 a radio programme, without
// video), else bit 0 elementary streams instead of a program stream; bit 1 a new connection
// halfway; bits 3 to 6 the size of the pieces in which the bytes arrive.
#include "components/HarvexEngine/CaptureRequest.h"
#include "components/HarvexEngine/CaptureTarget.h"
#include "components/HarvexEngine/ElementaryStreamWriter.h"
#include "components/HarvexEngine/MatroskaWriter.h"
#include "components/HarvexEngine/PacketPath.h"
#include "components/HarvexEngine/ProgramStreamWriter.h"
#include "components/HarvexEngine/StreamSurvey.h"
#include "components/HarvexEngine/TransportStreamWriter.h"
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

enum class Format
{
    ProgramStream,
    ElementaryStreams,
    TransportStream,
    Matroska
};

// A failed output stops the receiving, as the capture does.
class PacketsToPath : public TsResync::PacketSink
{
public:
    PacketsToPath(PacketPath& path, const bool& stopped) : m_path(path), m_stopped(stopped) {}
    void packet(TsPacket packet) override
    {
        if (!m_stopped)
            m_path.packet(packet);
    }

private:
    PacketPath& m_path;
    const bool& m_stopped;
};

CaptureTarget makeTarget(Format format, int videoPid, const QList<int>& audioPids,
                         const StreamSurvey& survey, ReportSink& reports)
{
    const QDir& dir = fuzzFolder();
    CaptureTarget target;
    target.transportPath = dir.filePath("stream.ts");
    target.splitBytes = SplitBytes;
    switch (format) {
    case Format::ProgramStream:
        target.frames =
            std::make_unique<ProgramStreamWriter>(dir.filePath("stream.m2p"), SplitBytes, reports);
        break;
    case Format::ElementaryStreams:
        target.frames = std::make_unique<ElementaryStreamWriter>(
            videoPid, dir.filePath("video.m2v"), audioPids.first(), dir.filePath("audio.m2a"),
            reports);
        break;
    case Format::TransportStream:
        target.packets = std::make_unique<TransportStreamWriter>(target.transportPath, SplitBytes,
                                                                 videoPid, survey, reports);
        break;
    case Format::Matroska:
        target.packets = std::make_unique<MatroskaWriter>(dir.filePath("stream.mkv"), SplitBytes,
                                                          videoPid, survey, reports);
        break;
    }
    return target;
}

void capture(const std::uint8_t* stream, std::size_t size, std::uint8_t control)
{
    const Format format = (control & 4)
                              ? ((control & 0x80) ? Format::Matroska : Format::TransportStream)
                          : (control & 1) ? Format::ElementaryStreams
                                          : Format::ProgramStream;
    const bool radio = (control & 4) && (control & 1);
    const bool reconnect = control & 2;
    const std::size_t piece = 1 + std::size_t((control >> 3) & 0x0F) * 254;

    QuietReports reports;
    const int videoPid = radio ? 0 : VideoPid;
    const QList<int> audioPids =
        format == Format::ElementaryStreams ? QList<int>{AudioPids.first()} : AudioPids;
    const CaptureRequest request =
        CaptureRequest::make(QStringLiteral("127.0.0.1"), videoPid, audioPids, {});
    StreamSurvey survey(request.pids());
    CaptureTarget target = makeTarget(format, videoPid, audioPids, survey, reports);
    target.files().create();
    bool stopped = false;
    PacketPath path(request, target, survey, reports, [&stopped] { stopped = true; });
    PacketsToPath sink(path, stopped);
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
        path.restart();
        arrive(size / 2, size);
    } else {
        arrive(0, size);
    }
    path.finish();
    target.files().finish();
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
