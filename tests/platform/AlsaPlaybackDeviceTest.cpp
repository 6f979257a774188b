// The audio device of the player window: ALSA's default playback device
// opened without a report, or left null when there is none; the release
// nulls the field and may repeat. ALSA reads its configuration from the file
// that ALSA_CONFIG_PATH names, so each case brings its own default device.
#include <gtest/gtest.h>

#include "tests/support/AlsaEnvironment.h"
#include "tests/support/PlayerProbe.h"

TEST(AudioDevice, OpensTheDefaultPlaybackDeviceOrStaysNull)
{
    struct Case {
        const char* name;
        QByteArray configuration;
        bool opens;
    };
    const Case cases[] = {
        {"a default device that takes anything", "pcm.!default { type null }\n", true},
        {"a default device on a card that is not there", "pcm.!default { type hw card 31 }\n", false},
        {"no default device at all", "# nothing\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AlsaConfiguration configuration(c.configuration);
        CTavrixVideoPlayerDlg dialog;
        const testsupport::PlayerProbe record(dialog);
        record.m_bLastResult = false;  // any report of success would show
        dialog.OpenAudioDevice();
        EXPECT_EQ(record.m_pDirectSound != nullptr, c.opens);
        EXPECT_FALSE(dialog.GetLastResult()) << "opening the device reported something";
        dialog.ReleaseAudioDevice();
        EXPECT_EQ(record.m_pDirectSound, nullptr);
        dialog.ReleaseAudioDevice();
    }
}
