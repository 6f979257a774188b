// Whether Qt will find a display to open windows on, asked without letting
// Qt try (Qt ends the process when its platform cannot start). The platforms
// are those Qt would try, in its order: QT_QPA_PLATFORM's list when it is
// set, otherwise X11 (xcb), preceded by Wayland where a compositor is named
// (WAYLAND_DISPLAY) or the session is a Wayland one (XDG_SESSION_TYPE),
// GNOME's too. So Qt 6.4 and Qt 6.8 choose, as Debian builds them; without
// Qt's Wayland platform (qt6-wayland) they go on to X11.
#pragma once

#include <string>

struct xcb_connection_t;

namespace platform {

struct DisplayEnvironment {
    std::string qpaPlatform;     // QT_QPA_PLATFORM
    std::string x11Display;      // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string runtimeDir;      // XDG_RUNTIME_DIR
    std::string sessionType;     // XDG_SESSION_TYPE
};

// The process's own environment.
DisplayEnvironment CurrentDisplayEnvironment();

// The platform names Qt would try, in order ("xcb", "wayland", "offscreen", ...;
// a name's options after ':' are dropped).
std::string PlatformsToTry(const DisplayEnvironment& environment);

// The probe's connection to the X server, kept open for as long as this
// object lives. An X server with no other client resets when its last client
// leaves and refuses connections until it is done, which on a busy machine
// takes a while: the probe must not leave it so just before Qt connects.
class HeldX11Connection {
public:
    HeldX11Connection() = default;
    ~HeldX11Connection();
    HeldX11Connection(const HeldX11Connection&) = delete;
    HeldX11Connection& operator=(const HeldX11Connection&) = delete;

private:
    friend bool CanOpenDisplay(const DisplayEnvironment& environment, HeldX11Connection* held);
    xcb_connection_t* m_connection = nullptr;
};

// True when one of those platforms can start: an X server that accepts a
// connection for xcb, a Wayland compositor's socket that accepts one for
// wayland and wayland-egl, and any other platform (offscreen, vnc, eglfs,
// ...), which needs no desktop display. When the X server is the one, held
// (if given) keeps the connection that found it.
bool CanOpenDisplay(const DisplayEnvironment& environment, HeldX11Connection* held = nullptr);

}  // namespace platform
