// The X server's view of a program's windows, for tests that act on a
// real program from outside as the window manager would.
#pragma once

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace testsupport {

class X11Windows {
public:
    // Connects to $DISPLAY; Connected() is false without one.
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool Connected() const { return m_connection != nullptr; }
    // The mapped top-level windows of the process.
    std::vector<uint32_t> ShownWindowsOf(int64_t pid);
    // A close request from the window manager (WM_DELETE_WINDOW).
    void RequestClose(uint32_t window);

private:
    uint32_t Atom(const char* name);

    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
};

}  // namespace testsupport
