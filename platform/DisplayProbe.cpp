#include "platform/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace platform {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

std::vector<std::string> Split(const std::string& list, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(list);
    for (std::string part; std::getline(stream, part, separator);) {
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

bool X11Accepts(const DisplayEnvironment& environment)
{
    if (environment.x11Display.empty())
        return false;
    xcb_connection_t* connection = xcb_connect(environment.x11Display.c_str(), nullptr);
    const bool connected = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return connected;
}

// The compositor's socket, found as libwayland finds it: WAYLAND_DISPLAY
// (wayland-0 when unset), below XDG_RUNTIME_DIR unless it is a path itself.
bool WaylandAccepts(const DisplayEnvironment& environment)
{
    const std::string name = environment.waylandDisplay.empty() ? "wayland-0" : environment.waylandDisplay;
    std::string path = name;
    if (name.front() != '/') {
        if (environment.runtimeDir.empty())
            return false;
        path = environment.runtimeDir + "/" + name;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

}  // namespace

DisplayEnvironment CurrentDisplayEnvironment()
{
    return {Environment("QT_QPA_PLATFORM"),    Environment("DISPLAY"),          Environment("WAYLAND_DISPLAY"),
            Environment("XDG_RUNTIME_DIR"),    Environment("XDG_SESSION_TYPE"), Environment("XDG_CURRENT_DESKTOP"),
            Environment("XDG_SESSION_DESKTOP")};
}

std::string PlatformsToTry(const DisplayEnvironment& environment)
{
    std::string platforms = "xcb";
    if (environment.sessionType == "wayland") {
        const bool gnome = Lower(environment.currentDesktop).find("gnome") != std::string::npos ||
                           Lower(environment.sessionDesktop).find("gnome") != std::string::npos;
        if (!gnome)
            platforms = "wayland;xcb";
    }
    if (!environment.qpaPlatform.empty())
        platforms = environment.qpaPlatform;
    std::string names;
    for (const std::string& platform : Split(platforms, ';')) {
        const std::string name = platform.substr(0, platform.find(':'));
        if (!name.empty())
            names += (names.empty() ? "" : ";") + name;
    }
    return names;
}

bool CanOpenDisplay(const DisplayEnvironment& environment)
{
    for (const std::string& name : Split(PlatformsToTry(environment), ';')) {
        if (name == "xcb") {
            if (X11Accepts(environment))
                return true;
        } else if (name == "wayland" || name == "wayland-egl") {
            if (WaylandAccepts(environment))
                return true;
        } else {
            return true;
        }
    }
    return false;
}

}  // namespace platform
