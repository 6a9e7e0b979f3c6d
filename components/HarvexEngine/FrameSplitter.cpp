#include "FrameSplitter.h"

#include "StreamCodec.h"
#include "WholePicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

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
    // Without a codec context (no memory) the parser has nothing to work in.
    m_parser = m_codec ? av_parser_init(codecOf(m_format)) : nullptr;
}

void FrameSplitter::closeParser()
{
    if (m_parser)
        av_parser_close(m_parser);
    m_parser = nullptr;
}

void FrameSplitter::push(MediaUnit& unit)
{
    if (!m_parser)
        return;
    const auto* payload = reinterpret_cast<const std::uint8_t*>(unit.payload.constData());
    if (m_format.isVideo())
        feedHeld(!unit.afterLoss && beginsPicture(payload, std::size_t(unit.payload.size())));
    if (unit.afterLoss || m_consumed - m_frameEnd > MaxFrameSize) {
        // What the parser holds belongs to data that is gone.
        closeParser();
        openParser();
        m_pesStarts.clear();
        m_frameEnd = m_consumed;
        m_bytesOut = m_consumed;
        m_afterLoss = true;
    }
    hold(unit);
    if (!m_format.isVideo())
        feedHeld(false);
}

void FrameSplitter::finish()
{
    if (!m_parser)
        return;
    feedHeld(false);
    parse(nullptr, 0);
}

void FrameSplitter::hold(MediaUnit& unit)
{
    // Parsers may read a little beyond the end of what they are given; the buffer has room.
    m_heldSize = static_cast<int>(unit.payload.size());
    unit.payload.resize(m_heldSize + AV_INPUT_BUFFER_PADDING_SIZE, '\0');
    m_held.swap(unit.payload);
    unit.payload.resize(0);
    m_heldPts = unit.pts;
    m_heldDts = unit.dts;
}

void FrameSplitter::feedHeld(bool nextBeginsPicture)
{
    if (m_heldSize < 0)
        return;
    const int size = std::exchange(m_heldSize, -1);
    m_pesStarts.push_back(PesStart{m_consumed, m_heldPts, m_heldDts});
    const auto* data = reinterpret_cast<const std::uint8_t*>(m_held.constData());
    parse(data, size, nextBeginsPicture && isOneWholePicture(data, std::size_t(size)));
}

void FrameSplitter::parse(const std::uint8_t* data, int size, bool wholePicture)
{
    do {
        // Only where the parser holds nothing: else it would join what it holds to the picture.
        if (wholePicture && m_consumed == m_bytesOut)
            m_parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        else
            m_parser->flags &= ~PARSER_FLAG_COMPLETE_FRAMES;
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
    m_bytesOut += size;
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
