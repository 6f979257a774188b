// The audio device beside the video surface: ALSA's default playback device
// opened without a report, or left null when there is none; the release
// nulls the field and may repeat. ALSA reads its configuration from the file
// that ALSA_CONFIG_PATH names, so each case brings its own default device.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "player/TavrixVideoPlayerDlg.h"

namespace {

class AlsaConfiguration {
public:
    explicit AlsaConfiguration(const QByteArray& text) : m_previous(qgetenv("ALSA_CONFIG_PATH"))
    {
        const QString path = m_dir.filePath(QStringLiteral("asound.conf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        qputenv("ALSA_CONFIG_PATH", path.toLocal8Bit());
    }
    ~AlsaConfiguration()
    {
        if (m_previous.isNull())
            qunsetenv("ALSA_CONFIG_PATH");
        else
            qputenv("ALSA_CONFIG_PATH", m_previous);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

}  // namespace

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
        AlsaConfiguration configuration(c.configuration);
        CTavrixVideoPlayerDlg dialog;
        dialog.OpenAudioDevice();
        EXPECT_EQ(dialog.m_pDirectSound != nullptr, c.opens);
        EXPECT_TRUE(dialog.GetLastResult());
        dialog.ReleaseAudioDevice();
        EXPECT_EQ(dialog.m_pDirectSound, nullptr);
        dialog.ReleaseAudioDevice();
    }
}
