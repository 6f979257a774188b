// First-in, first-out list of decoded frames. The queue owns its frames and
// frees each one with av_frame_free when it leaves. Callers hold the frame lock.
#pragma once

#include <cstdint>
#include <list>

struct AVFrame;

namespace media {

class FrameQueue {
public:
    FrameQueue() = default;
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;
    // Frees nothing: the player empties the queue before it goes away.
    ~FrameQueue() = default;

    void PushBack(AVFrame* frame);
    uint64_t Size() const { return m_frames.size(); }
    // The oldest frame, still owned by the queue. Precondition: not empty.
    AVFrame* Front() const { return m_frames.front(); }
    // Frees the oldest frame and removes its entry. Precondition: not empty.
    void PopFront();
    // Frees every frame, front to back, and empties the queue.
    void Clear();

private:
    std::list<AVFrame*> m_frames;  // keeps its own element count
};

}  // namespace media
