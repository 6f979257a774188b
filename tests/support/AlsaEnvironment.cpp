/*
 * Writes the text into a temporary directory of its own; m_path, declared after m_dir, is
 * destroyed before that directory goes.
 */
#include "tests/support/AlsaEnvironment.h"

#include <QFile>

namespace testsupport {

AlsaConfiguration::AlsaConfiguration(const QByteArray& text)
{
    const QString path = m_dir.filePath(QStringLiteral("asound.conf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    m_path.emplace("ALSA_CONFIG_PATH", path);
}

}  // namespace testsupport
