#pragma once

#include "MediaUnit.h"

#include <cstdint>
#include <optional>

// Where a recording or a part may begin, so that it plays from its first byte and in sync: video
// at a GOP's first picture, without the B-pictures of an open GOP that refer to the GOP before
// (so the first picture written is the first one shown), audio from that picture's time on.
class CleanStart
{
public:
    enum class Verdict
    {
        Keep,
        Drop,
        Undecided // audio while the first picture is not known yet
    };

    explicit CleanStart(bool withVideo) : m_withVideo(withVideo) {}

    // Waits for the next GOP again.
    void restart();
    // The video is given up: audio alone decides.
    void withoutVideo() { m_withVideo = false; }
    Verdict judge(const MediaUnit& frame, bool isVideo);
    // Presentation time of the first picture shown.
    std::optional<std::int64_t> start() const { return m_start; }

private:
    Verdict judgeVideo(const MediaUnit& frame);

    bool m_withVideo;
    std::optional<std::int64_t> m_start;
    bool m_leadingPictures = false;
    bool m_openGop = false;
};
