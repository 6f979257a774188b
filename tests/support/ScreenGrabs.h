// What the player's video view shows: grabbed from the screen, or taken
// from its surface as it presents; and the pixels of such a picture.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <optional>
#include <vector>

#include "player/TavrixVideoPlayerDlg.h"
#include "player/VideoSurface.h"

namespace testsupport {

// What the screen shows where the video view is (a screenshot of that area).
QImage GrabViewFromScreen(CTavrixVideoPlayerDlg& dialog);

// The four fields of the video surface: view, swap chain, context, device.
std::array<const void*, 4> SurfaceFields(CTavrixVideoPlayerDlg& dialog);

// The size of the surface's back buffer, read as the render tick reads it.
video::PixelSize BackBufferSize(CTavrixVideoPlayerDlg& dialog);

// Keeps a copy of every back buffer the swap chain presents, in order.
class PresentRecorder {
public:
    explicit PresentRecorder(player::SwapChain* swapChain);
    ~PresentRecorder();
    PresentRecorder(const PresentRecorder&) = delete;
    PresentRecorder& operator=(const PresentRecorder&) = delete;

    const std::vector<QImage>& Images() const { return m_images; }

private:
    player::SwapChain* m_swapChain;
    std::vector<QImage> m_images;
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

// The colours the test pictures use. kClearGrey is the clear colour as the
// back buffer stores it (0.25 of 255, rounded).
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kClearGrey{64, 64, 64};

Rgb PixelAt(const QImage& image, int x, int y);
// The first pixel of the area whose colour is off by more than tolerance in
// a channel, or nothing when the whole area has the colour.
std::optional<QPoint> FirstMismatch(const QImage& image, const QRect& area, Rgb colour, int tolerance = 0);

}  // namespace testsupport
