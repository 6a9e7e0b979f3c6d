#pragma once

#include <QByteArray>

#include <optional>

// Today's receiver streams any of its channels on the one stream port: the gate decides which one
// a request gets, or refuses it (its tuners are busy, it is in standby). Called on the stream
// server's thread.
class StreamGate
{
public:
    virtual ~StreamGate() = default;

    // The index of the channel that `requestLine` ("GET /id=..." up to the line end) gets;
    // nullopt: refused.
    virtual std::optional<int> open(const QByteArray& requestLine) = 0;
    // A stream that open() let through has ended.
    virtual void close(int channel) = 0;
};
