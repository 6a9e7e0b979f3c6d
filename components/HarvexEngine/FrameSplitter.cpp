#include "FrameSplitter.h"

#include "StreamCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>
#include <optional>
#include <utility>

namespace {

// Far above any SD picture: a PID that sends no frame starts is not held without end.
constexpr std::int64_t MaxFrameSize = 4 * 1024 * 1024;

} // namespace

FrameSplitter::FrameSplitter(const StreamFormat& format, FrameSink sink)
    : m_format(format), m_sink(std::move(sink))
{
    m_codec = avcodec_alloc_context3(nullptr);
    openParser();
}

FrameSplitter::~FrameSplitter()
{
    closeParser();
    avcodec_free_context(&m_codec);
}

void FrameSplitter::openParser()
{
    m_parser = av_parser_init(codecOf(m_format));
}

void FrameSplitter::closeParser()
{
    if (m_parser)
        av_parser_close(m_parser);
    m_parser = nullptr;
}

void FrameSplitter::push(const MediaUnit& unit)
{
    if (!m_parser)
        return;
    if (unit.afterLoss || m_consumed - m_frameEnd > MaxFrameSize) {
        // What the parser holds belongs to data that is gone.
        closeParser();
        openParser();
        m_pesStarts.clear();
        m_frameEnd = m_consumed;
        m_afterLoss = true;
    }
    m_pesStarts.push_back(PesStart{m_consumed, unit.pts, unit.dts});
    // Parsers may read a little beyond the end of what they are given.
    m_input.resize(unit.payload.size() + AV_INPUT_BUFFER_PADDING_SIZE);
    std::memcpy(m_input.data(), unit.payload.constData(), unit.payload.size());
    std::memset(m_input.data() + unit.payload.size(), 0, AV_INPUT_BUFFER_PADDING_SIZE);
    parse(m_input.data(), static_cast<int>(unit.payload.size()));
}

void FrameSplitter::finish()
{
    if (m_parser)
        parse(nullptr, 0);
}

void FrameSplitter::parse(const std::uint8_t* data, int size)
{
    do {
        std::uint8_t* frame = nullptr;
        int frameSize = 0;
        const int used = av_parser_parse2(m_parser, m_codec, &frame, &frameSize, data, size,
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0)
            return;
        m_consumed += used;
        data += used;
        size -= used;
        if (frameSize > 0)
            handOut(frame, frameSize);
        else if (used == 0)
            return;
    } while (size > 0);
}

void FrameSplitter::handOut(const std::uint8_t* data, int size)
{
    m_frameEnd = m_consumed;
    const std::int64_t start = m_consumed - size;
    std::optional<PesStart> pes;
    while (!m_pesStarts.empty() && m_pesStarts.front().offset <= start) {
        pes = m_pesStarts.front();
        m_pesStarts.pop_front();
    }
    MediaUnit out;
    out.pid = m_format.pid;
    out.payload = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
    out.ticks = m_format.frameTicks;
    if (m_format.isVideo())
        out.picture = pictureInfo(out.payload);
    const bool bPicture = out.picture.type == PictureInfo::Type::B;
    if (pes) {
        out.pts = pes->pts;
        out.dts = pes->dts;
        if (m_format.isVideo() && !bPicture)
            m_reorderDelay = out.pts - out.dts;
    } else if (m_timed) {
        // No timestamp of its own: one frame after the one before, shown after its reordering.
        out.dts = m_dts + m_format.frameTicks;
        out.pts = m_format.isVideo() && !bPicture ? out.dts + m_reorderDelay : out.dts;
    } else {
        return; // begun before the first timestamp: its time is unknown
    }
    m_timed = true;
    m_pts = out.pts;
    m_dts = out.dts;
    out.afterLoss = std::exchange(m_afterLoss, false);
    m_sink(out);
}
