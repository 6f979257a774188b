// The path handed to FFmpeg is the UTF-8 form of the player's Unicode text.
#pragma once

#include <QString>
#include <string>

namespace platform {

inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace platform
