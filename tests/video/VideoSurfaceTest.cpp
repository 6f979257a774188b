// The video surface on a real X display: the first clear and present, the
// view keeping its picture when covered, textures made from pictures, and
// the release at teardown.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <cstring>
#include <functional>

#include "player/PictureTexture.h"
#include "video/VideoViewWindow.h"
#include "tests/support/FabricatedFrames.h"
#include "tests/support/PlayerOnScreen.h"
#include "tests/support/QtTestHelpers.h"

using namespace testsupport;

namespace {

// A picture of the size whose left half is one colour and right half another.
video::convert::RgbaPicture TwoColourPicture(video::PixelSize size, Rgb left, Rgb right)
{
    video::convert::RgbaPicture picture;
    picture.width = size.width;
    picture.height = size.height;
    picture.pixels.reset(new uint8_t[size_t{size.width} * size.height * 4]);
    for (uint32_t y = 0; y < size.height; ++y) {
        for (uint32_t x = 0; x < size.width; ++x) {
            const Rgb& colour = x < size.width / 2 ? left : right;
            uint8_t* pixel = picture.pixels.get() + (size_t{y} * size.width + x) * 4;
            pixel[0] = static_cast<uint8_t>(colour.r);
            pixel[1] = static_cast<uint8_t>(colour.g);
            pixel[2] = static_cast<uint8_t>(colour.b);
            pixel[3] = 0;
        }
    }
    return picture;
}

// The screen shows left in the view's left half and right in its right half.
bool ShowsTwoColours(CTavrixVideoPlayerDlg& dialog, Rgb left, Rgb right)
{
    const QImage shown = GrabViewFromScreen(dialog);
    for (const int y : {10, shown.height() / 2, shown.height() - 10}) {
        if (PixelAt(shown, 10, y) != left || PixelAt(shown, shown.width() - 10, y) != right)
            return false;
    }
    return true;
}

class VideoSurface : public PlayerOnScreen {
protected:
    // Presents a picture whose left half is left and right half right, and
    // waits until the screen shows it in the view; false when it never does.
    bool PresentTwoColours(Rgb left, Rgb right)
    {
        player::Texture2D* texture =
            player::CreatePictureTexture(record.m_pDevice, TwoColourPicture(BackBufferSize(dialog), left, right));
        if (!texture)
            return false;
        player::BackBuffer* backBuffer = record.m_pSwapChain->GetBuffer(0);
        record.m_pDeviceContext->CopyResource(backBuffer, texture);
        record.m_pSwapChain->Present();
        backBuffer->Release();
        texture->Release();
        return WaitUntil([&]() { return ShowsTwoColours(dialog, left, right); });
    }
};

}  // namespace

TEST_F(VideoSurface, ViewShowsTheClearColourAfterStartUp)
{
    Run([&]() {
        // The back buffer has the view's size in device pixels.
        const QWidget* view = record.m_videoView.Widget();
        const video::PixelSize size = BackBufferSize(dialog);
        EXPECT_EQ(size.width, static_cast<uint32_t>(view->width() * view->devicePixelRatioF()));
        EXPECT_EQ(size.height, static_cast<uint32_t>(view->height() * view->devicePixelRatioF()));

        QImage shown;
        WaitUntil([&]() {
            shown = GrabViewFromScreen(dialog);
            return !FirstMismatch(shown, shown.rect(), kClearGrey, 1);
        });
        const auto mismatch = FirstMismatch(shown, shown.rect(), kClearGrey, 1);
        EXPECT_FALSE(mismatch) << "pixel " << mismatch->x() << "," << mismatch->y() << " is not dark grey";
    });
}

TEST_F(VideoSurface, ViewShowsItsLastPictureAgainAfterBeingCovered)
{
    const Rgb left{200, 30, 30};
    const Rgb right{30, 30, 200};
    Run([&]() {
        ASSERT_TRUE(PresentTwoColours(left, right));
        // Another window over the view, then away again: the view's window
        // is exposed and must show the same picture without a new frame.
        QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        cover.setStyleSheet(QStringLiteral("background: rgb(0, 255, 0)"));
        const QWidget* view = record.m_videoView.Widget();
        cover.setGeometry(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
        cover.show();
        ASSERT_TRUE(WaitUntil([&]() { return PixelAt(GrabViewFromScreen(dialog), 10, 10) == Rgb{0, 255, 0}; }));
        cover.hide();
        EXPECT_TRUE(WaitUntil([&]() { return ShowsTwoColours(dialog, left, right); }));
    });
}

// Whatever makes Qt paint the view or the window around it, the view draws
// nothing of its own (no background, no frame): the presented picture stays.
TEST_F(VideoSurface, ViewNeverPaintsOverAPresentedPicture)
{
    const Rgb left{30, 200, 30};
    const Rgb right{200, 200, 30};
    Run([&]() {
        ASSERT_TRUE(PresentTwoColours(left, right));
        QWidget* view = record.m_videoView.Widget();
        view->update();
        view->repaint();
        dialog.update();
        dialog.repaint();
        view->setEnabled(false);
        view->setEnabled(true);
        testsupport::Pump(std::chrono::milliseconds(300));
        EXPECT_TRUE(ShowsTwoColours(dialog, left, right)) << "the view painted over its picture";
    });
}

TEST_F(VideoSurface, PictureTextureHoldsItsPixelsAfterThePictureIsFreed)
{
    struct Case {
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {{1, 1}, {3, 2}, {5, 3}};

    Run([&]() {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
            const size_t bytes = size_t{c.width} * c.height * 4;
            std::vector<uint8_t> expected(bytes);
            for (size_t i = 0; i < bytes; ++i)
                expected[i] = static_cast<uint8_t>(7 + i * 13);

            video::convert::RgbaPicture picture;
            picture.width = c.width;
            picture.height = c.height;
            picture.pixels.reset(new uint8_t[bytes]);
            std::memcpy(picture.pixels.get(), expected.data(), bytes);
            player::Texture2D* texture = player::CreatePictureTexture(record.m_pDevice, picture);
            std::memset(picture.pixels.get(), 0xEE, bytes);
            picture.pixels.reset();
            ASSERT_NE(texture, nullptr);

            EXPECT_EQ(texture->GetDesc().width, c.width);
            EXPECT_EQ(texture->GetDesc().height, c.height);
            const QImage read = record.m_pDeviceContext->ReadBack(texture);
            texture->Release();
            ASSERT_EQ(read.size(), QSize(static_cast<int>(c.width), static_cast<int>(c.height)));
            for (uint32_t row = 0; row < c.height; ++row) {
                EXPECT_EQ(0, std::memcmp(read.constScanLine(static_cast<int>(row)),
                                         expected.data() + size_t{row} * c.width * 4, size_t{c.width} * 4))
                    << "row " << row;
            }
        }

        // A picture without pixels gives no texture.
        EXPECT_EQ(player::CreatePictureTexture(record.m_pDevice, video::convert::RgbaPicture{}), nullptr);
    });
}

// A windowing system may give the view's window an alpha channel that it
// never asked for (Qt's Wayland platform does, for the decorations it draws
// itself). Pictures and the clear colour carry alpha 0, which a compositor
// that blends by alpha shows as see-through: every pixel a swap shows must be
// opaque, in the colour cleared or blitted.
TEST(VideoOutputOnASurfaceWithAlpha, EverySwapShowsOpaquePixels)
{
    QWidget window;
    window.resize(64, 48);
    auto* view = new video::VideoViewWindow(&window);
    view->setGeometry(0, 0, 64, 48);
    QSurfaceFormat format = view->windowHandle()->requestedFormat();
    format.setAlphaBufferSize(8);
    view->windowHandle()->setFormat(format);
    window.show();
    ASSERT_TRUE(WaitUntil([&]() { return view->windowHandle()->isExposed(); }));
    const std::shared_ptr<video::GlOutput> output = video::GlOutput::Create(view);
    ASSERT_NE(output, nullptr);
    if (view->windowHandle()->format().alphaBufferSize() < 8)
        GTEST_SKIP() << "the X server gives no window with an alpha channel";

    QImage shown;
    output->SetSwapHook([&](const QImage& backBuffer) { shown = backBuffer; });
    const auto everyPixelIs = [&](QRgb expected) {
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != expected)
                    return testing::AssertionFailure()
                           << "pixel " << x << "," << y << " is " << std::hex << shown.pixel(x, y);
            }
        }
        return testing::AssertionSuccess();
    };

    output->Clear({0.25f, 0.25f, 0.25f, 0.0f});
    output->Swap();
    ASSERT_EQ(shown.size(), QSize(64, 48));
    EXPECT_TRUE(everyPixelIs(qRgba(64, 64, 64, 255))) << "after a clear";

    std::vector<uint8_t> red(64 * 48 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 200;
        red[i + 1] = 30;
        red[i + 2] = 30;
        red[i + 3] = 0;
    }
    const std::shared_ptr<video::GlTexture> texture = output->Upload({64, 48}, {red.data(), 64 * 4});
    ASSERT_NE(texture, nullptr);
    output->Blit(texture);
    output->Swap();
    EXPECT_TRUE(everyPixelIs(qRgba(200, 30, 30, 255))) << "after a blit";
}

TEST_F(VideoSurface, ReleaseLeavesEveryFieldNullAndMayRepeat)
{
    Run([&]() {
        dialog.ReleaseVideoOutput();
        for (const void* field : SurfaceFields(dialog))
            EXPECT_EQ(field, nullptr);
        dialog.ReleaseVideoOutput();

        // Without a surface the render tick leaves a waiting frame alone.
        record.m_bPaused = false;
        record.m_bStopped = false;
        record.m_frameQueue.PushBack(MakeFrame(AV_PIX_FMT_YUV420P, 1280, 1024, {}, {}));
        const QString status = record.m_staticStatus.GetWindowText();
        dialog.RenderFrame();
        EXPECT_EQ(record.m_frameQueue.Size(), 1u);
        EXPECT_EQ(record.m_staticStatus.GetWindowText(), status);
    });
    // The teardown freed the frame and left the fields null.
    EXPECT_EQ(record.m_frameQueue.Size(), 0u);
}
