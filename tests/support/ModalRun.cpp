#include "tests/support/ModalRun.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "tests/support/PlayerProbe.h"
#include "tests/support/QtTestHelpers.h"
#include "video/GlOutput.h"
#include "video/VideoViewWindow.h"

namespace testsupport {
namespace {

// Mesa's software rasteriser keeps what the first blit of the process builds
// (112 bytes) in memory that LeakSanitizer does not scan, and the driver's
// frames cannot be unwound for a suppression. One blit with leak checking
// off, on a window of the view's own kind, keeps that out of the report.
void WarmUpDriverBlitOnce()
{
#if defined(__SANITIZE_ADDRESS__)
    static bool done = false;
    if (done)
        return;
    done = true;
    __lsan::ScopedDisabler noLeakChecking;
    video::VideoViewWindow window(nullptr);
    window.resize(4, 4);
    const std::shared_ptr<video::GlOutput> output = video::GlOutput::Create(&window);
    if (!output)
        return;
    const uint8_t pixel[4] = {};
    output->Blit(output->Upload({1, 1}, {pixel, 4}));
#endif
}

}  // namespace

void RunPlayerWindow(CTavrixVideoPlayerDlg& dialog, const std::function<void()>& body)
{
    WarmUpDriverBlitOnce();
    QTimer::singleShot(0, &dialog, [&dialog, &body]() {
        QWidget* view = PlayerProbe(dialog).m_videoView.Widget();
        WaitUntil([view]() { return view && view->windowHandle() && view->windowHandle()->isExposed(); });
        body();
        dialog.OnCancel();  // the teardown ends the modal run
    });
    dialog.DoModal();
}

}  // namespace testsupport
