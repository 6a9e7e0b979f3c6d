#pragma once

#include "StreamCodecGuess.h"
#include "TsPacket.h"

#include <QString>

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVCodecParserContext;

// What the summary tells of a stream beyond its codec ("640×360, 25 fps", "5.1 448 kbit/s"),
// read by libavcodec's parser from the stream's first frames.
class StreamDetails
{
public:
    explicit StreamDetails(TsCodec codec);
    ~StreamDetails();
    StreamDetails(const StreamDetails&) = delete;
    StreamDetails& operator=(const StreamDetails&) = delete;

    // A packet of the stream; nothing more is needed once done().
    void push(const TsPacket& packet);
    bool done() const { return m_done; }
    // Empty when nothing is known (yet), or the codec has nothing to tell.
    QString text() const { return m_text; }

private:
    void look();

    TsCodec m_codec;
    AVCodecParserContext* m_parser = nullptr;
    AVCodecContext* m_context = nullptr;
    bool m_begun = false;
    std::vector<std::uint8_t> m_input;
    qint64 m_fed = 0;
    int m_frames = 0;
    bool m_done = false;
    QString m_text;
};
