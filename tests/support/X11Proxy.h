// A display of the test's own in front of the real X server: it takes every
// connection a program opens on it, passes the bytes through to the real
// server, and notes when each connection opens and closes, in order. So a
// test sees which of a program's connections to the X server overlap,
// without timing anything. A real server that asks for authorization (as a
// desktop's does) gets the cookie the program finds for the proxy's display
// in an authority file of the proxy's own.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class X11Proxy {
public:
    // In front of the display named as DISPLAY names it (":90"); Display() is
    // empty when that display has no local socket or no display number of
    // the proxy's own is free.
    explicit X11Proxy(const QString& realDisplay);
    ~X11Proxy();
    X11Proxy(const X11Proxy&) = delete;
    X11Proxy& operator=(const X11Proxy&) = delete;

    // The proxy's display, as DISPLAY names it (":601").
    QString Display() const { return m_display; }
    // Points a program at the proxy's display: DISPLAY, and XAUTHORITY
    // where the real display has a cookie (an authority file of the
    // proxy's own, which gives the proxy's display that cookie too).
    void AddTo(QProcessEnvironment& environment) const;
    // What happened so far: "open 1", "open 2", "close 1", ... (connections
    // counted from 1 in the order they came).
    std::vector<std::string> Events() const;

private:
    struct Link;
    void Serve();
    void Note(std::string event);
    void EnterCookie(const QString& realDisplay);

    QString m_display;
    QTemporaryDir m_authorityFolder;
    QString m_authority;
    std::string m_socketPath;
    std::string m_serverPath;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

}  // namespace testsupport
