#include "CleanStart.h"

#include <algorithm>

void CleanStart::restart()
{
    m_start.reset();
    m_leadingPictures = false;
}

CleanStart::Verdict CleanStart::judge(const MediaUnit& frame, bool isVideo)
{
    if (isVideo)
        return judgeVideo(frame);
    if (!m_withVideo)
        return Verdict::Keep;
    if (!m_start)
        return Verdict::Undecided;
    // An audio frame that starts within half a frame of the picture is the nearest start.
    return frame.pts + frame.ticks / 2 > *m_start ? Verdict::Keep : Verdict::Drop;
}

CleanStart::Verdict CleanStart::judgeVideo(const MediaUnit& frame)
{
    if (!m_start) {
        if (!frame.picture.sequenceStart || frame.picture.type != PictureInfo::Type::I)
            return Verdict::Drop;
        m_start = frame.pts;
        m_openGop = frame.picture.openGop;
        m_leadingPictures = true;
        return Verdict::Keep;
    }
    if (!m_leadingPictures)
        return Verdict::Keep;
    if (frame.picture.type != PictureInfo::Type::B) {
        m_leadingPictures = false;
        return Verdict::Keep;
    }
    if (m_openGop)
        return Verdict::Drop;
    // A closed GOP's leading B-pictures refer only to its I-picture and are shown before it.
    m_start = std::min(*m_start, frame.pts);
    return Verdict::Keep;
}
