/*
 * Drives the application and its bus server from the test's own thread, relying on the event loop
 * to interleave the two sides.
 */
#include "tests/support/ApplicationRun.h"

#include <gtest/gtest.h>

#include <QDBusPendingCall>
#include <QTimer>
#include <chrono>

#include "tests/support/QtTestHelpers.h"

namespace testsupport {

bool InitInstanceRunning(CTavrixVideoPlayerApp& app, const std::function<void(CTavrixVideoPlayerDlg&)>& scenario)
{
    // Queued before InitInstance blocks, so the scenario fires from inside the modal loop.
    QTimer::singleShot(0, [&app, &scenario] {
        auto* dialog = qobject_cast<CTavrixVideoPlayerDlg*>(app.m_pMainWnd);
        if (!dialog) {
            ADD_FAILURE() << "no player window while the modal run goes on";
            return;
        }
        scenario(*dialog);
        // The scenario may have ended the window itself, so the pointer is compared before it is
        // dereferenced.
        if (app.m_pMainWnd == dialog && !dialog->IsWindowDestroyed())
            dialog->DestroyWindow();
    });
    return app.InitInstance();
}

QDBusMessage CallAndPump(QDBusConnection& client, const QString& service, const QString& path,
                         const QString& interface, const QString& member)
{
    QDBusPendingCall call = client.asyncCall(QDBusMessage::createMethodCall(service, path, interface, member));
    // If ten seconds pass without an answer, reply() yields an invalid message.
    WaitUntil([&] { return call.isFinished(); }, std::chrono::seconds(10));
    return call.reply();
}

}  // namespace testsupport
