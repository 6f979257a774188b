// Running the real application object inside a test, and calling its
// automation server from a client of the test on the same thread.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <functional>

#include "app/TavrixVideoPlayer.h"
#include "player/TavrixVideoPlayerDlg.h"

namespace testsupport {

// Runs InitInstance and, inside the modal run of the player window it
// starts, the scenario; then makes sure that run ends even when the
// scenario stopped half-way. Returns InitInstance's answer.
bool InitInstanceRunning(CTavrixVideoPlayerApp& app, const std::function<void(CTavrixVideoPlayerDlg&)>& scenario);

// Calls member on the server from client while the server runs in this
// same thread: the call is made asynchronously and the events are pumped
// until its reply is in.
QDBusMessage CallAndPump(QDBusConnection& client, const QString& service, const QString& path,
                         const QString& interface, const QString& member);

}  // namespace testsupport
