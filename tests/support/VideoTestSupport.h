// Helpers for the video output tests: a real player window run as the
// application runs it, what its view shows, what its surface presents, and
// decoded-frame fixtures.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "player/TavrixVideoPlayerDlg.h"
#include "player/VideoSurface.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/StatusRecordingPlayer.h"

namespace testsupport {

// ALSA reads its configuration from the file that ALSA_CONFIG_PATH names:
// for its lifetime, this object makes that a file of the given text, so that
// a test brings its own default playback device.
class AlsaConfiguration {
public:
    explicit AlsaConfiguration(const QByteArray& text);
    ~AlsaConfiguration();
    AlsaConfiguration(const AlsaConfiguration&) = delete;
    AlsaConfiguration& operator=(const AlsaConfiguration&) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// A default playback device that takes anything and plays nothing.
inline constexpr char kNullAlsaDevice[] = "pcm.!default { type null }\n";

// Runs the player window modally, as the application does, and calls body
// inside its modal loop once the video view is on screen. Cancel (the
// teardown) ends the window afterwards.
void RunPlayerWindow(CTavrixVideoPlayerDlg& dialog, const std::function<void()>& body);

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

// One colour in Y, U and V samples.
struct YuvColour {
    uint8_t y = 0;
    uint8_t u = 128;
    uint8_t v = 128;
};

// A decoded frame of the format whose top-left quarter has one colour and
// the rest another. Every row is padded in memory beyond its samples with
// bytes of yet another colour, so that a reader that ignores the line size
// shows it. Owned by the caller (av_frame_free), or by the frame queue.
AVFrame* MakeFrame(AVPixelFormat format, int width, int height, YuvColour topLeft, YuvColour rest);

}  // namespace testsupport
