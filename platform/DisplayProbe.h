// Whether Qt will find a display to open windows on, asked without letting
// Qt try (Qt ends the process when its platform cannot start). The platforms
// are those Qt would try, in its order: QT_QPA_PLATFORM's list when it is
// set, otherwise X11 (xcb), preceded by Wayland in a Wayland session that is
// not GNOME's.
#pragma once

#include <string>

namespace platform {

struct DisplayEnvironment {
    std::string qpaPlatform;     // QT_QPA_PLATFORM
    std::string x11Display;      // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string runtimeDir;      // XDG_RUNTIME_DIR
    std::string sessionType;     // XDG_SESSION_TYPE
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP
    std::string sessionDesktop;  // XDG_SESSION_DESKTOP
};

// The process's own environment.
DisplayEnvironment CurrentDisplayEnvironment();

// The platform names Qt would try, in order ("xcb", "wayland", "offscreen", ...;
// a name's options after ':' are dropped).
std::string PlatformsToTry(const DisplayEnvironment& environment);

// True when one of those platforms can start: an X server that accepts a
// connection for xcb, a Wayland compositor's socket that accepts one for
// wayland and wayland-egl, and any other platform (offscreen, vnc, eglfs,
// ...), which needs no desktop display.
bool CanOpenDisplay(const DisplayEnvironment& environment);

}  // namespace platform
