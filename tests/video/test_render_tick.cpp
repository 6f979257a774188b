// The render tick on a real OpenGL surface: what it presents, what it
// reports and which frames it takes, read back from the back buffer just
// before each present.
#include <gtest/gtest.h>

#include "player/TimerIds.h"
#include "tests/video/VideoTestSupport.h"

using namespace videotest;

namespace {

// y 235 with neutral chroma is (235, 235, 235); y 100, u 178, v 98 is
// (58, 106, 150) after conversion.
constexpr YuvColour kLightYuv{235, 128, 128};
constexpr YuvColour kBlueYuv{100, 178, 98};
constexpr Rgb kLight{235, 235, 235};
constexpr Rgb kBlue{58, 106, 150};

constexpr int kMargin = 40;

// Runs the player window with rendering in the test's hands: the render
// timer is stopped, the player is playing, presents and status texts are
// recorded.
class RenderTickTest : public ::testing::Test {
protected:
    void Run(const std::function<void()>& body)
    {
        RunPlayerWindow(dialog, [&]() {
            ASSERT_NE(dialog.m_pSwapChain, nullptr);
            dialog.KillTimer(TIMER_RENDER);
            dialog.m_bPaused = false;
            dialog.m_bStopped = false;
            target = BackBufferSize(dialog);
            PresentRecorder recorder(dialog.m_pSwapChain);
            presents = &recorder;
            body();
            presents = nullptr;
        });
    }

    void Push(AVFrame* frame) { dialog.m_frameQueue.PushBack(frame); }
    QString Status() const { return dialog.m_staticStatus.GetWindowText(); }
    int Width() const { return static_cast<int>(target.width); }
    int Height() const { return static_cast<int>(target.height); }

    const QStringList& StatusTexts() const { return dialog.StatusTexts(); }

    StatusRecordingPlayer dialog;
    video::TextureDesc target;
    PresentRecorder* presents = nullptr;
};

void ExpectArea(const QImage& image, const QRect& area, Rgb colour, const char* what)
{
    const auto mismatch = FirstMismatch(image, area, colour);
    EXPECT_FALSE(mismatch) << what << ": pixel " << mismatch->x() << "," << mismatch->y() << " is "
                           << PixelAt(image, mismatch->x(), mismatch->y()).r << ","
                           << PixelAt(image, mismatch->x(), mismatch->y()).g << ","
                           << PixelAt(image, mismatch->x(), mismatch->y()).b;
}

}  // namespace

// A source twice the target's width and twice (height - 2 * margin) high fits
// with exactly `margin` black rows above and below; the transposed source
// gives `margin` black columns left and right.
TEST_F(RenderTickTest, DrawsTheFrameUprightWithBlackMarginsOfExactWidth)
{
    Run([&]() {
        for (const bool rowMargins : {true, false}) {
            SCOPED_TRACE(rowMargins ? "margins above and below" : "margins left and right");
            const int w = Width();
            const int h = Height();
            const int sourceWidth = rowMargins ? 2 * w : 2 * (w - 2 * kMargin);
            const int sourceHeight = rowMargins ? 2 * (h - 2 * kMargin) : 2 * h;
            Push(MakeFrame(AV_PIX_FMT_YUV420P, sourceWidth, sourceHeight, kLightYuv, kBlueYuv));
            const size_t before = presents->Images().size();

            dialog.RenderFrame();

            ASSERT_EQ(presents->Images().size(), before + 1);
            EXPECT_EQ(dialog.m_frameQueue.Size(), 0u);
            EXPECT_EQ(Status(), QStringLiteral("Playing.\n"));
            EXPECT_TRUE(dialog.GetLastResult());

            const QImage& shown = presents->Images().back();
            ASSERT_EQ(shown.size(), QSize(w, h));
            // The picture's area, and its quarter, which must be at the top left.
            const QRect picture = rowMargins ? QRect(0, kMargin, w, h - 2 * kMargin)
                                             : QRect(kMargin, 0, w - 2 * kMargin, h);
            const int halfWidth = picture.width() / 2;
            const int halfHeight = picture.height() / 2;
            // One pixel off the quarter's edges, where a sample may fall either way.
            ExpectArea(shown, QRect(picture.left(), picture.top(), halfWidth - 1, halfHeight - 1), kLight,
                       "top-left quarter");
            ExpectArea(shown, QRect(picture.left() + halfWidth + 1, picture.top(), halfWidth - 1, picture.height()),
                       kBlue, "right half");
            ExpectArea(shown, QRect(picture.left(), picture.top() + halfHeight + 1, picture.width(), halfHeight - 1),
                       kBlue, "bottom half");
            if (rowMargins) {
                ExpectArea(shown, QRect(0, 0, w, kMargin), kBlack, "top margin");
                ExpectArea(shown, QRect(0, h - kMargin, w, kMargin), kBlack, "bottom margin");
            } else {
                ExpectArea(shown, QRect(0, 0, kMargin, h), kBlack, "left margin");
                ExpectArea(shown, QRect(w - kMargin, 0, kMargin, h), kBlack, "right margin");
            }
        }
    });
}

TEST_F(RenderTickTest, PausedOrStoppedChangesNothing)
{
    struct Case {
        bool paused;
        bool stopped;
    };
    const Case cases[] = {{true, false}, {false, true}, {true, true}};
    Run([&]() {
        Push(MakeFrame(AV_PIX_FMT_YUV420P, 2 * Width(), 2 * Height(), kLightYuv, kBlueYuv));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "paused " << c.paused << ", stopped " << c.stopped);
            dialog.m_bPaused = c.paused;
            dialog.m_bStopped = c.stopped;
            dialog.RenderFrame();
            EXPECT_TRUE(presents->Images().empty());
            EXPECT_EQ(dialog.m_frameQueue.Size(), 1u);
            EXPECT_TRUE(StatusTexts().isEmpty());
        }
    });
}

TEST_F(RenderTickTest, ShowsQueuedFramesInQueueOrderThenRestsOnAnEmptyQueue)
{
    Run([&]() {
        const YuvColour colours[] = {kLightYuv, kBlueYuv};
        for (const YuvColour& colour : colours)
            Push(MakeFrame(AV_PIX_FMT_YUV420P, 2 * Width(), 2 * Height(), colour, colour));

        dialog.RenderFrame();
        EXPECT_EQ(dialog.m_frameQueue.Size(), 1u);
        dialog.RenderFrame();
        EXPECT_EQ(dialog.m_frameQueue.Size(), 0u);
        ASSERT_EQ(presents->Images().size(), 2u);
        EXPECT_EQ(PixelAt(presents->Images()[0], Width() / 2, Height() / 2), kLight);
        EXPECT_EQ(PixelAt(presents->Images()[1], Width() / 2, Height() / 2), kBlue);

        // Nothing waits: no present, and the status line keeps its text.
        dialog.ClearStatusTexts();
        dialog.RenderFrame();
        EXPECT_EQ(presents->Images().size(), 2u);
        EXPECT_TRUE(StatusTexts().isEmpty());
        EXPECT_EQ(Status(), QStringLiteral("Playing.\n"));
    });
}

// Frames that cannot be drawn: the clear colour is presented, the frame
// leaves the queue, and the status line ends on "Playing.\n" either way.
TEST_F(RenderTickTest, UndrawableFramesPresentTheClearColourAndLeaveTheQueue)
{
    struct Case {
        const char* name;
        std::function<AVFrame*(int w, int h)> make;
        bool reportsFailure;
    };
    const Case cases[] = {
        {"planar 4:2:2", [](int w, int h) { return MakeFrame(AV_PIX_FMT_YUV422P, 2 * w, 2 * h, kLightYuv, kBlueYuv); },
         true},
        {"9-bit grey, skipped", [](int w, int h) { return MakeFrame(AV_PIX_FMT_GRAY9BE, 2 * w, 2 * h, {}, {}); },
         false},
        {"narrower than the view",
         [](int w, int h) { return MakeFrame(AV_PIX_FMT_YUV420P, w - 1, 2 * h, kLightYuv, kBlueYuv); }, true},
        {"320 x 240", [](int, int) { return MakeFrame(AV_PIX_FMT_YUV420P, 320, 240, kLightYuv, kBlueYuv); }, true},
        {"a plane missing",
         [](int w, int h) {
             AVFrame* frame = MakeFrame(AV_PIX_FMT_YUV420P, 2 * w, 2 * h, kLightYuv, kBlueYuv);
             frame->data[2] = nullptr;  // the buffer itself stays referenced and is freed with the frame
             return frame;
         },
         true},
    };
    Run([&]() {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A drawn picture first, so that a missing clear would show.
            Push(MakeFrame(AV_PIX_FMT_YUV420P, 2 * Width(), 2 * Height(), kLightYuv, kLightYuv));
            Push(c.make(Width(), Height()));
            dialog.RenderFrame();
            dialog.ClearStatusTexts();
            const size_t before = presents->Images().size();

            dialog.RenderFrame();

            EXPECT_EQ(dialog.m_frameQueue.Size(), 0u);
            ASSERT_EQ(presents->Images().size(), before + 1);
            const QImage& shown = presents->Images().back();
            ExpectArea(shown, shown.rect(), kClearGrey, "presented");
            const QString failure = QStringLiteral("Failed to create texture.\n");
            if (c.reportsFailure)
                EXPECT_EQ(StatusTexts(), (QStringList{failure, QStringLiteral("Playing.\n")}));
            else
                EXPECT_FALSE(StatusTexts().contains(failure));
            EXPECT_EQ(Status(), QStringLiteral("Playing.\n"));
            EXPECT_TRUE(dialog.GetLastResult());
        }
    });
}
