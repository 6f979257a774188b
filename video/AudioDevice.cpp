#include "video/AudioDevice.h"

#include <alsa/asoundlib.h>

namespace video {
namespace {

// ALSA prints its own errors to stderr; a missing sound card is no news here.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AudioDevice* AudioDevice::OpenDefault()
{
    snd_pcm_t* pcm = nullptr;
    snd_lib_error_set_handler(&IgnoreAlsaError);
    const int result = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    snd_lib_error_set_handler(nullptr);  // ALSA's own handler again
    if (result < 0 || !pcm)
        return nullptr;
    return new AudioDevice(pcm);
}

AudioDevice::~AudioDevice() { snd_pcm_close(m_pcm); }

}  // namespace video
