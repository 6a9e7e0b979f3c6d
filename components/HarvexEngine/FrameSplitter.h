#pragma once

#include "MediaUnit.h"
#include "StreamFormat.h"

#include <deque>
#include <functional>

struct AVCodecContext;
struct AVCodecParserContext;

// Splits the PES payloads of one PID into pictures or audio frames with libavcodec's parser, so
// the muxer gets access units. A frame takes the timestamps of its PES when it is the first frame
// that starts in it; the frames after it follow at one frame's play time each.
// A video PES is held until the next one: when it is one whole picture and the next begins a
// picture, the parser takes it as a complete frame and skips its costly search for the frame end.
class FrameSplitter
{
public:
    // The frame's bytes are the parser's until the sink returns: a sink that keeps them copies.
    using FrameSink = std::function<void(MediaUnit& frame)>;

    FrameSplitter(const StreamFormat& format, FrameSink sink);
    ~FrameSplitter();
    FrameSplitter(const FrameSplitter&) = delete;
    FrameSplitter& operator=(const FrameSplitter&) = delete;

    // Takes the unit's payload and gives back in its place one it no longer needs (or an empty
    // one): the bytes stay where they were assembled, without a copy.
    void push(MediaUnit& unit);
    // The capture ends: the frame the parser holds back (it waits for the next start) goes out.
    void finish();

private:
    struct PesStart
    {
        std::int64_t offset; // in the bytes fed so far
        std::int64_t pts;
        std::int64_t dts;
    };

    void hold(MediaUnit& unit);
    // `nextBeginsPicture`: the held video PES ends where a picture ends.
    void feedHeld(bool nextBeginsPicture);
    void parse(const std::uint8_t* data, int size, bool wholePicture = false);
    void handOut(const std::uint8_t* data, int size);
    void openParser();
    void closeParser();

    StreamFormat m_format;
    FrameSink m_sink;
    AVCodecParserContext* m_parser = nullptr;
    AVCodecContext* m_codec = nullptr;
    std::deque<PesStart> m_pesStarts;
    QByteArray m_held;   // the PES not yet fed, followed by the parser's padding
    int m_heldSize = -1; // -1: none held
    std::int64_t m_heldPts = 0;
    std::int64_t m_heldDts = 0;
    std::int64_t m_consumed = 0; // bytes the parser took so far
    std::int64_t m_bytesOut = 0; // bytes of the frames it gave back
    std::int64_t m_frameEnd = 0; // where the last frame handed out ended
    bool m_timed = false;
    std::int64_t m_pts = 0;
    std::int64_t m_dts = 0;
    std::int64_t m_reorderDelay = 0; // PTS - DTS of the last I- or P-picture
    bool m_afterLoss = false;
};
