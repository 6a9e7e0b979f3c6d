#pragma once

#include "StreamCodecGuess.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVCodecParserContext;

// One picture, audio frame or subtitle as libavcodec's parser cuts it from a stream, with its
// timestamps (90 kHz, on the recording's line). Valid until the parser is given more.
struct AccessUnit
{
    const std::uint8_t* data = nullptr;
    int size = 0;
    std::int64_t pts = 0;
    std::int64_t dts = 0;
    std::int64_t ticks = 0; // play time; 0 when not known
};

// Cuts a stream's PES payloads into access units. A unit that begins in a PES takes its
// timestamps; the PES's further units follow on from it by their play time (several audio
// frames in one PES, as broadcasters send them).
class AccessUnitParser
{
public:
    using Sink = std::function<void(const AccessUnit&)>;

    // Null when libavcodec has no parser for the codec.
    static std::unique_ptr<AccessUnitParser> make(TsCodec codec);
    ~AccessUnitParser();
    AccessUnitParser(const AccessUnitParser&) = delete;
    AccessUnitParser& operator=(const AccessUnitParser&) = delete;

    // A whole PES (or one cut short by a loss: the parser finds the next unit's start).
    void push(const QByteArray& payload, std::int64_t pts, std::int64_t dts, const Sink& sink);

    // What the parser learnt from the stream so far (0 while unknown).
    const AVCodecContext& context() const { return *m_context; }
    int width() const;
    int height() const;

private:
    AccessUnitParser(TsCodec codec, AVCodecParserContext* parser, AVCodecContext* context);
    std::int64_t ticksOf() const;

    TsCodec m_codec;
    AVCodecParserContext* m_parser;
    AVCodecContext* m_context;
    std::vector<std::uint8_t> m_input;
    std::int64_t m_nextDts = -1;
};
