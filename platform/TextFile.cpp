/*
 * Reads a file to its end in pieces of up to 4096 bytes and hands the text over only when all of
 * it has arrived, so after Absent or Failed the caller's string is unchanged.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileRead ReadTextFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Absent : FileRead::Failed;
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the read before any data came; nothing is lost by repeating it.
            if (errno == EINTR)
                continue;
            ::close(fd);
            return FileRead::Failed;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    text = std::move(content);
    return FileRead::Read;
}

}  // namespace platform
