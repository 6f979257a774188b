// ALSA as a test sets it up: ALSA reads its configuration from the file
// that ALSA_CONFIG_PATH names, so a test brings its own default playback
// device.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <optional>

#include "tests/support/ScopedEnvironment.h"

namespace testsupport {

// For its lifetime, ALSA's configuration is a file of the given text.
class AlsaConfiguration {
public:
    explicit AlsaConfiguration(const QByteArray& text);

private:
    QTemporaryDir m_dir;
    std::optional<ScopedEnvironmentVariable> m_path;
};

// A default playback device that takes anything and plays nothing.
inline constexpr char kNullAlsaDevice[] = "pcm.!default { type null }\n";

}  // namespace testsupport
