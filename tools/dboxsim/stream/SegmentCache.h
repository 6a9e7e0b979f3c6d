#pragma once

#include "StreamServerOptions.h"

#include <QByteArray>

#include <functional>

// Synthesized segments kept as files in options.cacheFolder, so that a simulator started again
// with the same stream does not encode it again (H.264 in HD takes long). Without a folder, or
// when the file cannot be read or written, `synthesize` makes the segment.
QByteArray cachedSegment(const StreamServerOptions& options,
                         const std::function<QByteArray()>& synthesize);

// Everything the bytes of a synthesized segment depend on.
QByteArray segmentKey(const StreamServerOptions& options);
