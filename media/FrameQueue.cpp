/*
 * Keeps raw frame pointers in a list and releases them on removal.
 */
#include "media/FrameQueue.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace media {

void FrameQueue::PushBack(AVFrame* frame) { m_frames.push_back(frame); }

void FrameQueue::PopFront()
{
    AVFrame* frame = m_frames.front();
    // Nulls only the local copy; the list's entry dangles until pop_front.
    av_frame_free(&frame);
    m_frames.pop_front();
}

void FrameQueue::Clear()
{
    for (AVFrame*& frame : m_frames)
        av_frame_free(&frame);
    m_frames.clear();
}

}  // namespace media
