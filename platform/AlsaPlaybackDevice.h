// ALSA's default playback device, opened without blocking and held open,
// never written to: the player has no sound, but holds the device while its
// window lives.
#pragma once

#include <memory>

struct _snd_pcm;

namespace platform {

class AlsaPlaybackDevice {
public:
    // The default playback device, or null when there is none (no sound
    // card, or the device is busy). Reports nothing.
    static std::unique_ptr<AlsaPlaybackDevice> OpenDefault();
    ~AlsaPlaybackDevice();  // closes the device

    AlsaPlaybackDevice(const AlsaPlaybackDevice&) = delete;
    AlsaPlaybackDevice& operator=(const AlsaPlaybackDevice&) = delete;

private:
    explicit AlsaPlaybackDevice(_snd_pcm* pcm) : m_pcm(pcm) {}
    _snd_pcm* m_pcm;
};

}  // namespace platform
