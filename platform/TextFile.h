// Reading a small text file whole, telling a missing file from one that is
// there but cannot be read.
#pragma once

#include <string>

namespace platform {

enum class FileRead {
    Read,    // text holds the whole file
    Absent,  // no such file (or no such folder on the way)
    Failed,  // there, but it could not be opened or read
};

FileRead ReadTextFile(const std::string& path, std::string& text);

}  // namespace platform
