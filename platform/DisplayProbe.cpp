/*
 * Answers whether a window could be opened by making short trial connections of its own. The
 * environment is first copied into a plain struct, from which the ordered list of platform names
 * is derived. The names are then tried in turn, and the first that can start settles the answer. A
 * connection made to an X server may be handed to the caller's holder, which closes it when
 * destroyed.
 */
#include "platform/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace platform {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and one set to nothing both become an empty string, so the code below
    // treats them alike.
    return value ? value : "";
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

// The connection to the X server, or null; the caller disconnects it.
xcb_connection_t* ConnectToX11(const DisplayEnvironment& environment)
{
    if (environment.x11Display.empty())
        return nullptr;
    xcb_connection_t* connection = xcb_connect(environment.x11Display.c_str(), nullptr);
    // xcb_connect reports failure through an error state on the object it returns, and that object
    // must still be disconnected to be freed.
    if (connection && xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

// The compositor's socket, found as libwayland finds it: WAYLAND_DISPLAY
// (wayland-0 when unset), below XDG_RUNTIME_DIR unless it is a path itself.
bool WaylandAccepts(const DisplayEnvironment& environment)
{
    // The default also guarantees a non-empty name, which front() below requires.
    const std::string name = environment.waylandDisplay.empty() ? "wayland-0" : environment.waylandDisplay;
    std::string path = name;
    if (name.front() != '/') {
        if (environment.runtimeDir.empty())
            return false;
        path = environment.runtimeDir + "/" + name;
    }
    sockaddr_un address{};
    // The path must leave room for its terminating null, which the copy below includes; a longer
    // one counts as no compositor.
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
    return {Environment("QT_QPA_PLATFORM"), Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"),
            Environment("XDG_RUNTIME_DIR"), Environment("XDG_SESSION_TYPE")};
}

std::string PlatformsToTry(const DisplayEnvironment& environment)
{
    std::string platforms = "xcb";
    if (!environment.waylandDisplay.empty() || environment.sessionType == "wayland")
        platforms = "wayland;xcb";
    if (!environment.qpaPlatform.empty())
        platforms = environment.qpaPlatform;
    std::string names;
    for (const std::string& platform : Split(platforms, ';')) {
        // With "vnc:size=800x600;xcb" the options are cut off and the result is "vnc;xcb". An
        // entry that is only options, such as ":x", leaves no name and is dropped.
        const std::string name = platform.substr(0, platform.find(':'));
        if (!name.empty())
            names += (names.empty() ? "" : ";") + name;
    }
    return names;
}

HeldX11Connection::~HeldX11Connection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool CanOpenDisplay(const DisplayEnvironment& environment, HeldX11Connection* held)
{
    for (const std::string& name : Split(PlatformsToTry(environment), ';')) {
        if (name == "xcb") {
            if (xcb_connection_t* connection = ConnectToX11(environment)) {
                // An empty holder takes ownership of the connection. One that already holds a
                // connection keeps it, and the new one is closed, so neither leaks.
                if (held && !held->m_connection)
                    held->m_connection = connection;
                else
                    xcb_disconnect(connection);
                return true;
            }
        } else if (name == "wayland" || name == "wayland-egl") {
            if (WaylandAccepts(environment))
                return true;
        } else {
            return true;
        }
    }
    // Also reached when the list held no names at all, for instance when QT_QPA_PLATFORM is just
    // ";".
    return false;
}

}  // namespace platform
