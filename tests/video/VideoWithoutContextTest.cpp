// The player on a platform that cannot give the view an OpenGL context (Qt's
// offscreen platform without a display): no surface, no report, and a
// render tick that neither draws nor takes frames.
#include <gtest/gtest.h>

#include "tests/support/FabricatedFrames.h"
#include "tests/support/ModalRun.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/ScreenGrabs.h"

using namespace testsupport;

TEST(VideoWithoutContext, FieldsStayNullAndTheTickLeavesTheQueueAlone)
{
    CTavrixVideoPlayerDlg dialog;
    PlayerProbe record(dialog);
    record.m_bLastResult = false;  // a report of the failed creation would change it
    RunPlayerWindow(dialog, [&]() {
        for (const void* field : SurfaceFields(dialog))
            EXPECT_EQ(field, nullptr);
        EXPECT_EQ(record.m_staticStatus.GetWindowText(), QString());
        EXPECT_FALSE(dialog.GetLastResult()) << "the window's start-up reported something";

        record.m_bPaused = false;
        record.m_bStopped = false;
        record.m_frameQueue.PushBack(MakeFrame(AV_PIX_FMT_YUV420P, 1280, 1024, {}, {}));
        record.m_frameQueue.PushBack(MakeFrame(AV_PIX_FMT_YUV420P, 1280, 1024, {}, {}));
        for (int tick = 0; tick < 3; ++tick)
            dialog.RenderFrame();
        EXPECT_EQ(record.m_frameQueue.Size(), 2u);
        EXPECT_EQ(record.m_staticStatus.GetWindowText(), QString());

        dialog.ReleaseVideoOutput();
    });
    EXPECT_EQ(record.m_frameQueue.Size(), 0u);
}
