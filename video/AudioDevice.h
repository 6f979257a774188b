// The audio device opened beside the video surface: ALSA's default playback
// device, held open for the window's life and never written to.
#pragma once

struct _snd_pcm;

namespace video {

class AudioDevice {
public:
    // Opens the default playback device without blocking; null when there is
    // none. Reports nothing.
    static AudioDevice* OpenDefault();
    // Closes the device and destroys this object.
    void Release() { delete this; }

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

private:
    explicit AudioDevice(_snd_pcm* pcm) : m_pcm(pcm) {}
    ~AudioDevice();
    _snd_pcm* m_pcm;
};

}  // namespace video
