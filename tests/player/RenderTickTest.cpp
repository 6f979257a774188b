// The render tick on a real OpenGL surface: what it presents, what it
// reports and which frames it takes, read back from the back buffer just
// before each present.
#include <gtest/gtest.h>

#include "player/TimerIds.h"
#include "tests/support/FabricatedFrames.h"
#include "tests/support/PlayerOnScreen.h"

using namespace testsupport;

namespace {

// y 235 with neutral chroma is (235, 235, 235); y 100, u 178, v 98 is
// (58, 106, 150) after conversion.
constexpr YuvColour kLightYuv{235, 128, 128};
constexpr YuvColour kBlueYuv{100, 178, 98};
constexpr Rgb kLight{235, 235, 235};
constexpr Rgb kBlue{58, 106, 150};

constexpr int kMargin = 40;

// The player window with rendering in the test's hands: the render timer is
// stopped, the player is playing, presents and status texts are recorded.
class RenderTickTest : public PlayerOnScreen {
protected:
    void Run(const std::function<void()>& body)
    {
        PlayerOnScreen::Run([&]() {
            dialog.KillTimer(TIMER_RENDER);
            record.m_bPaused = false;
            record.m_bStopped = false;
            target = BackBufferSize(dialog);
            PresentRecorder recorder(record.m_pSwapChain);
            presents = &recorder;
            body();
            presents = nullptr;
        });
    }

    void Push(AVFrame* frame) { record.m_frameQueue.PushBack(frame); }
    QString Status() const { return record.m_staticStatus.GetWindowText(); }
    int Width() const { return static_cast<int>(target.width); }
    int Height() const { return static_cast<int>(target.height); }

    const QStringList& StatusTexts() const { return dialog.StatusTexts(); }

    video::PixelSize target;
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
            EXPECT_EQ(record.m_frameQueue.Size(), 0u);
            EXPECT_EQ(Status(), QStringLiteral("Playing.\n"));
            EXPECT_TRUE(dialog.GetLastResult());

            const QImage& shown = presents->Images().back();
            ASSERT_EQ(shown.size(), QSize(w, h));
            // The picture's area, and its quarter, which must be at the top left.
            const QRect picture =
                rowMargins ? QRect(0, kMargin, w, h - 2 * kMargin) : QRect(kMargin, 0, w - 2 * kMargin, h);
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

TEST_F(RenderTickTest, ShowsQueuedFramesInQueueOrderThenRestsOnAnEmptyQueue)
{
    Run([&]() {
        const YuvColour colours[] = {kLightYuv, kBlueYuv};
        for (const YuvColour& colour : colours)
            Push(MakeFrame(AV_PIX_FMT_YUV420P, 2 * Width(), 2 * Height(), colour, colour));

        dialog.RenderFrame();
        EXPECT_EQ(record.m_frameQueue.Size(), 1u);
        dialog.RenderFrame();
        EXPECT_EQ(record.m_frameQueue.Size(), 0u);
        ASSERT_EQ(presents->Images().size(), 2u);
        EXPECT_EQ(PixelAt(presents->Images()[0], Width() / 2, Height() / 2), kLight);
        EXPECT_EQ(PixelAt(presents->Images()[1], Width() / 2, Height() / 2), kBlue);

        // Nothing waits: no present, and the status line keeps its text and
        // result (one that no drawn frame would leave).
        dialog.SetStatus(u"Resumed.\n", false);
        dialog.ClearStatusTexts();
        dialog.RenderFrame();
        EXPECT_EQ(presents->Images().size(), 2u);
        EXPECT_TRUE(StatusTexts().isEmpty());
        EXPECT_EQ(Status(), QStringLiteral("Resumed.\n"));
        EXPECT_FALSE(dialog.GetLastResult());
    });
}

// Each drawn frame's texture goes once it is in the back buffer: over many
// ticks, of frames reduced, enlarged and undrawable, the device holds the one
// picture it keeps for the window's exposes after a drawn frame, and none
// after a frame that left the view cleared.
TEST_F(RenderTickTest, EveryTickReleasesTheTextureItMade)
{
    Run([&]() {
        EXPECT_EQ(record.m_pDevice->LiveTextures(), 0) << "textures before any frame was drawn";
        const QSize sizes[] = {{2 * Width(), 2 * Height()}, {Width() / 3, Height() / 3}, {64, 48}};
        for (int tick = 0; tick < 120; ++tick) {
            const QSize size = sizes[tick % 3];
            const bool drawable = tick % 10 != 9;
            Push(MakeFrame(drawable ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P, size.width(), size.height(), kBlueYuv,
                           kLightYuv));
            dialog.RenderFrame();
            ASSERT_EQ(record.m_pDevice->LiveTextures(), drawable ? 1 : 0) << "after tick " << tick;
        }
        EXPECT_EQ(presents->Images().size(), 120u);
    });
}

// Frames that cannot be drawn: the clear colour is presented, the frame
// leaves the queue, and the failure stays in the status line; the next frame
// that is drawn reports playing again. A frame in the skipped grey format is
// no failure.
TEST_F(RenderTickTest, UndrawableFramesPresentTheClearColourAndLeaveTheirReport)
{
    struct Case {
        const char* name;
        std::function<AVFrame*(int w, int h)> make;
        bool reportsFailure;
    };
    const Case cases[] = {
        {"planar 4:2:2", [](int w, int h) { return MakeFrame(AV_PIX_FMT_YUV422P, 2 * w, 2 * h, kLightYuv, kBlueYuv); },
         true},
        {"10-bit 4:2:0",
         [](int w, int h) { return MakeFrame(AV_PIX_FMT_YUV420P10LE, 2 * w, 2 * h, kLightYuv, kBlueYuv); }, true},
        {"9-bit grey, skipped", [](int w, int h) { return MakeFrame(AV_PIX_FMT_GRAY9BE, 2 * w, 2 * h, {}, {}); },
         false},
        {"a plane missing",
         [](int w, int h) {
             AVFrame* frame = MakeFrame(AV_PIX_FMT_YUV420P, 2 * w, 2 * h, kLightYuv, kBlueYuv);
             frame->data[2] = nullptr;  // the buffer itself stays referenced and is freed with the frame
             return frame;
         },
         true},
        {"no size",
         [](int, int) {
             AVFrame* frame = MakeFrame(AV_PIX_FMT_YUV420P, 16, 16, kLightYuv, kBlueYuv);
             frame->width = 0;
             frame->height = 0;
             return frame;
         },
         true},
    };
    const QString failure = QStringLiteral("Failed to create texture.\n");
    const QString playing = QStringLiteral("Playing.\n");
    Run([&]() {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A drawn picture first, so that a missing clear would show.
            Push(MakeFrame(AV_PIX_FMT_YUV420P, 2 * Width(), 2 * Height(), kLightYuv, kLightYuv));
            AVFrame* undrawable = c.make(Width(), Height());
            ASSERT_NE(undrawable, nullptr);
            Push(undrawable);
            dialog.RenderFrame();
            dialog.SetStatus(u"Resumed.\n", true);
            dialog.ClearStatusTexts();
            const size_t before = presents->Images().size();

            dialog.RenderFrame();

            EXPECT_EQ(record.m_frameQueue.Size(), 0u);
            ASSERT_EQ(presents->Images().size(), before + 1);
            const QImage& shown = presents->Images().back();
            ExpectArea(shown, shown.rect(), kClearGrey, "presented");
            if (c.reportsFailure) {
                EXPECT_EQ(StatusTexts(), QStringList{failure});
                EXPECT_EQ(Status(), failure);
                EXPECT_FALSE(dialog.GetLastResult());
            } else {
                EXPECT_EQ(StatusTexts(), QStringList{playing});
                EXPECT_TRUE(dialog.GetLastResult());
            }

            // The next frame that is drawn reports playing again.
            Push(MakeFrame(AV_PIX_FMT_YUV420P, 2 * Width(), 2 * Height(), kBlueYuv, kBlueYuv));
            dialog.RenderFrame();
            EXPECT_EQ(Status(), playing);
            EXPECT_TRUE(dialog.GetLastResult());
            EXPECT_EQ(PixelAt(presents->Images().back(), Width() / 2, Height() / 2), kBlue);
        }
    });
}

// Frames smaller than the view in either direction are enlarged to fill it
// along the limiting axis, with black margins on the other: the spare
// length, truncated, then halved. The margins are worked out by hand for the
// view's 700 x 488 pixels (400 x 300 dialog units of DejaVu Sans, the test
// session's font).
TEST_F(RenderTickTest, SmallerFramesAreEnlargedIntoTheView)
{
    struct Case {
        QSize source;
        int marginColumns;  // on the left, and again on the right
        int marginRows;     // at the top, and again at the bottom
    };
    const Case cases[] = {
        {{320, 240}, 24, 0},    // 700 - 320 * 488 / 240 = 49.33: 49 spare columns
        {{161, 121}, 25, 0},    // 700 - 161 * 488 / 121 = 50.68: 50
        {{699, 976}, 175, 0},   // one column narrower, twice as high: 700 - 699 / 2 = 350.5: 350
        {{1400, 487}, 0, 122},  // twice as wide, one row lower: 488 - 487 / 2 = 244.5: 244 spare rows
        {{64, 360}, 306, 0},    // 700 - 64 * 488 / 360 = 613.24: 613
    };
    Run([&]() {
        ASSERT_EQ(Width(), 700);
        ASSERT_EQ(Height(), 488);
        for (const Case& c : cases) {
            const QSize& size = c.source;
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            Push(MakeFrame(AV_PIX_FMT_YUV420P, size.width(), size.height(), kLightYuv, kBlueYuv));
            dialog.SetStatus(u"Resumed.\n", false);
            dialog.ClearStatusTexts();
            dialog.RenderFrame();
            EXPECT_EQ(StatusTexts(), QStringList{QStringLiteral("Playing.\n")});
            EXPECT_TRUE(dialog.GetLastResult());
            ASSERT_FALSE(presents->Images().empty());
            const QImage& shown = presents->Images().back();
            const int columns = c.marginColumns;
            const int rows = c.marginRows;
            const QRect picture(columns, rows, Width() - 2 * columns, Height() - 2 * rows);
            if (rows > 0) {
                ExpectArea(shown, QRect(0, 0, Width(), rows), kBlack, "top margin");
                ExpectArea(shown, QRect(0, picture.bottom() + 1, Width(), rows), kBlack, "bottom margin");
            }
            if (columns > 0) {
                ExpectArea(shown, QRect(0, 0, columns, Height()), kBlack, "left margin");
                ExpectArea(shown, QRect(picture.right() + 1, 0, columns, Height()), kBlack, "right margin");
            }
            // Away from the quarter's edges, where a sample may fall either way.
            const int slackX = picture.width() / size.width() + 2;
            const int slackY = picture.height() / size.height() + 2;
            const int halfWidth = picture.width() / 2;
            const int halfHeight = picture.height() / 2;
            ExpectArea(shown, QRect(picture.left(), picture.top(), halfWidth - slackX, halfHeight - slackY), kLight,
                       "top-left quarter");
            ExpectArea(shown,
                       QRect(picture.left() + halfWidth + slackX, picture.top(), halfWidth - slackX, picture.height()),
                       kBlue, "right half");
        }
    });
}

// Full-range 4:2:0 has the planes of limited-range 4:2:0 and is drawn the
// same, sample for sample.
TEST_F(RenderTickTest, FullRangeFramesAreDrawnLikeLimitedRangeOnes)
{
    Run([&]() {
        for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P})
            Push(MakeFrame(format, Width() + 3, Height() / 2, kLightYuv, kBlueYuv));
        dialog.RenderFrame();
        dialog.SetStatus(u"Resumed.\n", false);
        dialog.ClearStatusTexts();
        dialog.RenderFrame();
        EXPECT_EQ(StatusTexts(), QStringList{QStringLiteral("Playing.\n")});
        EXPECT_TRUE(dialog.GetLastResult());
        ASSERT_EQ(presents->Images().size(), 2u);
        EXPECT_EQ(presents->Images()[0], presents->Images()[1]);
        EXPECT_EQ(PixelAt(presents->Images()[1], Width() * 3 / 4, Height() / 2), kBlue);
    });
}
