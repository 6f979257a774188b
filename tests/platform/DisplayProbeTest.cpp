// Which platforms Qt would try for the window, and whether one of them has
// a display that takes a connection: asked before Qt starts, since Qt ends
// the process when its platform cannot start.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/DisplayProbe.h"

namespace {

using platform::DisplayEnvironment;

struct PlatformCase {
    const char* name;
    DisplayEnvironment environment;
    const char* platforms;
    friend void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }
};

class PlatformsToTryTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformsToTryTest, FollowQtsChoice)
{
    EXPECT_EQ(platform::PlatformsToTry(GetParam().environment), GetParam().platforms);
}

// As Qt 6.4 (Debian 12) and Qt 6.8 (Debian 13) were seen to choose, with
// QT_DEBUG_PLUGINS and a nested compositor: Wayland first wherever a
// compositor is named or the session is Wayland's, GNOME's included, and X11
// after it, whether DISPLAY is set or not.
INSTANTIATE_TEST_SUITE_P(
    Environments, PlatformsToTryTest,
    ::testing::Values(
        // qpaPlatform, DISPLAY, WAYLAND_DISPLAY, runtime dir, session type
        PlatformCase{"NothingSet", {}, "xcb"}, PlatformCase{"X11Display", {"", ":0", "", "", ""}, "xcb"},
        PlatformCase{"X11Session", {"", ":0", "", "/run/user/1", "x11"}, "xcb"},
        PlatformCase{"WaylandSession", {"", ":0", "wayland-0", "/run/user/1", "wayland"}, "wayland;xcb"},
        PlatformCase{"WaylandSessionWithoutX11", {"", "", "wayland-0", "/run/user/1", "wayland"}, "wayland;xcb"},
        PlatformCase{"WaylandSessionNamingNoCompositor", {"", ":0", "", "/run/user/1", "wayland"}, "wayland;xcb"},
        PlatformCase{"CompositorNamedInAnX11Session", {"", ":0", "wayland-0", "/run/user/1", "x11"}, "wayland;xcb"},
        PlatformCase{"CompositorNamedWithoutASession", {"", ":0", "wayland-0", "/run/user/1", ""}, "wayland;xcb"},
        PlatformCase{"ChosenPlatform", {"wayland", "", "", "", "x11"}, "wayland"},
        PlatformCase{"ChosenListWithOptions", {"wayland:foo=1;xcb", "", "", "", ""}, "wayland;xcb"},
        PlatformCase{"Offscreen", {"offscreen", "", "", "", ""}, "offscreen"}),
    [](const auto& info) { return std::string(info.param.name); });

// A socket that takes connections, as a compositor's does.
class ListeningSocket {
public:
    explicit ListeningSocket(const QString& path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = path.toLocal8Bit();
        std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()) + 1);
        m_listening =
            bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(m_fd, 4) == 0;
    }
    ~ListeningSocket() { close(m_fd); }
    bool Listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

TEST(DisplayProbe, OpensOnlyWhatTakesAConnection)
{
    QTemporaryDir runtime;
    ListeningSocket compositor(runtime.filePath(QStringLiteral("wayland-7")));
    ASSERT_TRUE(compositor.Listening());
    const std::string dir = runtime.path().toStdString();
    const std::string socketPath = dir + "/wayland-7";
    // No X server answers on this display number.
    const std::string deadX11 = ":4917";

    struct Case {
        const char* name;
        DisplayEnvironment environment;
        bool opens;
    };
    const Case cases[] = {
        {"nothing set", {}, false},
        {"a dead X display", {"", deadX11, "", "", ""}, false},
        {"Wayland by name below the runtime folder", {"wayland", "", "wayland-7", dir, ""}, true},
        {"Wayland by absolute path", {"wayland", "", socketPath, "", ""}, true},
        {"Wayland without a runtime folder", {"wayland", "", "wayland-7", "", ""}, false},
        {"a Wayland name nobody listens on", {"wayland", "", "wayland-8", dir, ""}, false},
        {"Wayland tried before a dead X display", {"wayland;xcb", deadX11, "wayland-7", dir, ""}, true},
        {"a Wayland session falls back to a dead X display", {"", deadX11, "wayland-8", dir, "wayland"}, false},
        {"a Wayland session's compositor", {"", deadX11, "wayland-7", dir, "wayland"}, true},
        {"a named compositor outside a Wayland session", {"", deadX11, "wayland-7", dir, ""}, true},
        {"offscreen needs no display", {"offscreen", "", "", "", ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::CanOpenDisplay(c.environment), c.opens);
    }
}

TEST(DisplayProbe, OpensTheRunsXServer)
{
    const DisplayEnvironment environment = platform::CurrentDisplayEnvironment();
    if (environment.x11Display.empty())
        GTEST_SKIP() << "no X display in this run";
    EXPECT_TRUE(platform::CanOpenDisplay({"xcb", environment.x11Display, "", "", ""}));
}

}  // namespace
