/*
 * Queues the test's body on a zero timer before entering the modal loop, because DoModal holds
 * this function until the run ends.
 */
#include "tests/support/ModalRun.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "tests/support/PlayerProbe.h"
#include "tests/support/QtTestHelpers.h"

namespace testsupport {
void RunPlayerWindow(CTavrixVideoPlayerDlg& dialog, const std::function<void()>& body)
{
    QTimer::singleShot(0, &dialog, [&dialog, &body]() {
        QWidget* view = PlayerProbe(dialog).m_videoView.Widget();
        // The result is not used, so body runs even after a timed-out wait.
        WaitUntil([view]() { return view && view->windowHandle() && view->windowHandle()->isExposed(); });
        body();
        dialog.OnCancel();  // the teardown ends the modal run
    });
    dialog.DoModal();
}

}  // namespace testsupport
