#include "platform/AlsaPlaybackDevice.h"

#include <alsa/asoundlib.h>

namespace platform {
namespace {

// ALSA prints its own errors to stderr; a missing sound card is no news here.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<AlsaPlaybackDevice> AlsaPlaybackDevice::OpenDefault()
{
    snd_pcm_t* pcm = nullptr;
    snd_lib_error_set_handler(&IgnoreAlsaError);
    const int result = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    snd_lib_error_set_handler(nullptr);  // ALSA's own handler again
    if (result < 0 || !pcm)
        return nullptr;
    return std::unique_ptr<AlsaPlaybackDevice>(new AlsaPlaybackDevice(pcm));
}

AlsaPlaybackDevice::~AlsaPlaybackDevice() { snd_pcm_close(m_pcm); }

}  // namespace platform
