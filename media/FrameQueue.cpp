#include "media/FrameQueue.h"

extern "C" {
#include <libavutil/frame.h>
}

void FrameQueue::PushBack(AVFrame* frame)
{
    m_frames.push_back(frame);
    ++m_count;
}

void FrameQueue::PopFront()
{
    AVFrame* frame = m_frames.front();
    av_frame_free(&frame);
    m_frames.pop_front();
    --m_count;
}

void FrameQueue::Clear()
{
    for (AVFrame*& frame : m_frames)
        av_frame_free(&frame);
    m_frames.clear();
    m_count = 0;
}
