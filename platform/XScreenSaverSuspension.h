// The X screen saver held off for the program's windows: the MIT-SCREEN-SAVER
// extension's suspend, sent on Qt's own connection to the X server, so that
// the server drops it by itself when that connection closes, however the
// program ends. Only where Qt runs on X11 and the server has the extension.
// A saver already on stays on until the next input, as it would anyway.
#pragma once

namespace platform {

class XScreenSaverSuspension {
public:
    XScreenSaverSuspension() = default;
    // Lifts a suspension still in force.
    ~XScreenSaverSuspension();
    XScreenSaverSuspension(const XScreenSaverSuspension&) = delete;
    XScreenSaverSuspension& operator=(const XScreenSaverSuspension&) = delete;

    // Suspends the screen saver (true) or lifts the suspension (false). The
    // server counts a client's suspensions, so only a change is sent.
    void Suspend(bool suspend);

private:
    bool m_suspended = false;
};

}  // namespace platform
