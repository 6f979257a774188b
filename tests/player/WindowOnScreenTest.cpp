// The player window on a real X display: which paints draw a frame, and a
// close request during playback with the video surface and the audio device
// in place.
#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>

#include "player/TimerIds.h"
#include "res/Resource.h"
#include "tests/support/AlsaEnvironment.h"
#include "tests/support/FabricatedFrames.h"
#include "tests/support/ModalRun.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/QtTestHelpers.h"
#include "tests/support/ScreenGrabs.h"
#include "tests/support/StatusRecordingPlayer.h"
#include "tests/support/TestMedia.h"

using namespace testsupport;
using testsupport::MediaPath;
using testsupport::Pump;
using testsupport::WaitUntil;

namespace {

// The screen point at the middle of a widget.
QPoint CentreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

}  // namespace

// A child control that repaints itself (the pointer over it, a new text, a
// changed enabled state, the focus) draws no frame; the window's own paint
// after it was uncovered draws exactly one, as a render tick does.
TEST(WindowPaint, OnlyTheWindowsOwnPaintDrawsAFrame)
{
    CTavrixVideoPlayerDlg dialog;
    PlayerProbe record(dialog);
    RunPlayerWindow(dialog, [&]() {
        ASSERT_NE(record.m_pSwapChain, nullptr);
        dialog.KillTimer(TIMER_RENDER);
        Pump(std::chrono::milliseconds(300));  // start-up paints are done
        record.m_bPaused = false;
        record.m_bStopped = false;
        constexpr uint64_t kQueued = 8;
        for (uint64_t i = 0; i < kQueued; ++i)
            record.m_frameQueue.PushBack(MakeFrame(AV_PIX_FMT_YUV420P, 64, 48, {}, {}));
        PresentRecorder presents(record.m_pSwapChain);

        for (int id = IDC_BUTTON_OPEN; id <= IDC_BUTTON_EXIT; ++id) {
            QCursor::setPos(CentreOf(dialog.GetDlgItem(id)));
            Pump(std::chrono::milliseconds(40));
        }
        QCursor::setPos(CentreOf(record.m_editFilePath.Widget()));
        record.m_btnPlay.EnableWindow(true);
        record.m_btnPlay.Widget()->setFocus();
        Pump(std::chrono::milliseconds(40));
        record.m_btnPlay.EnableWindow(false);
        dialog.SetStatus(u"Paused.\n", true);
        Pump(std::chrono::milliseconds(40));
        dialog.SetStatus(u"Available less than 10 % of total memory - processing (decoding) will be stopped.\n", false);
        Pump(std::chrono::milliseconds(300));
        EXPECT_EQ(record.m_frameQueue.Size(), kQueued) << "a control's repaint drew frames";
        EXPECT_TRUE(presents.Images().empty());

        // Another window over the whole player, then away again.
        QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        cover.setStyleSheet(QStringLiteral("background: rgb(0, 255, 0)"));
        cover.setGeometry(dialog.frameGeometry().adjusted(-10, -10, 10, 10));
        cover.show();
        ASSERT_TRUE(WaitUntil([&]() { return PixelAt(GrabViewFromScreen(dialog), 10, 10) == Rgb{0, 255, 0}; }));
        cover.hide();
        ASSERT_TRUE(WaitUntil([&]() { return !presents.Images().empty(); })) << "uncovering drew no frame";
        Pump(std::chrono::milliseconds(300));
        EXPECT_EQ(presents.Images().size(), 1u);
        EXPECT_EQ(record.m_frameQueue.Size(), kQueued - 1);
    });
}

TEST(CloseRequest, DuringPlaybackReleasesEverythingAndEndsWithCancel)
{
    const AlsaConfiguration nullDevice(kNullAlsaDevice);
    StatusRecordingPlayer dialog;
    PlayerProbe record(dialog);
    RunPlayerWindow(dialog, [&]() {
        ASSERT_NE(record.m_pDevice, nullptr);
        ASSERT_NE(record.m_pSwapChain, nullptr);
        ASSERT_NE(record.m_pDirectSound, nullptr);
        record.m_strFilePath = MediaPath("h264_bframes.mp4");
        dialog.Play();
        ASSERT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Opened.\n"));
        dialog.Pause();
        ASSERT_TRUE(WaitUntil([&]() { return record.m_frameQueue.Size() >= 4; }));
        ASSERT_NE(record.m_pCodecContext, nullptr);
        ASSERT_NE(record.m_pFormatContext, nullptr);
        // A report no teardown step would make, with a result none would leave.
        dialog.SetStatus(u"Resumed.\n", false);
        dialog.ClearStatusTexts();

        dialog.close();  // the window's close request

        EXPECT_EQ(record.m_frameQueue.Size(), 0u);
        EXPECT_EQ(record.m_pCodecContext, nullptr);
        EXPECT_EQ(record.m_pFormatContext, nullptr);
        for (const void* field : SurfaceFields(dialog))
            EXPECT_EQ(field, nullptr);
        EXPECT_EQ(record.m_pDirectSound, nullptr);
        EXPECT_TRUE(dialog.StatusTexts().isEmpty()) << "the teardown reports nothing";
        EXPECT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Resumed.\n"));
        EXPECT_FALSE(dialog.GetLastResult());
        EXPECT_TRUE(dialog.IsEnded());
        EXPECT_EQ(dialog.ModalResult(), platform::IDCANCEL);
        EXPECT_FALSE(record.m_bStopped) << "the teardown changes no flag";
        EXPECT_TRUE(record.m_bPaused);

        // Its second run (a close request runs it twice) finds nothing to
        // release and changes nothing.
        dialog.OnCancel();
        EXPECT_EQ(record.m_pDirectSound, nullptr);
        for (const void* field : SurfaceFields(dialog))
            EXPECT_EQ(field, nullptr);
        EXPECT_TRUE(dialog.StatusTexts().isEmpty());
        EXPECT_FALSE(dialog.GetLastResult());
        EXPECT_EQ(dialog.ModalResult(), platform::IDCANCEL);
    });
}
