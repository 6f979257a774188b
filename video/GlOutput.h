// The video output: an OpenGL context bound to the video view's native
// window (X11 or Wayland, through Qt), the window's double-buffered default
// framebuffer, and RGBA textures uploaded into that context. A picture
// reaches the screen by a clear, a blit of a texture into the back buffer and
// a buffer swap; there are no shaders and no draw calls. Everything in the
// player that calls OpenGL is in this class.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSurfaceFormat>
#include <QWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QEvent;
class QOpenGLContext;
class QOpenGLExtraFunctions;
class QWidget;

namespace video {

struct PixelSize {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Rows of 4-byte pixels (bytes R, G, B, A), top row first; bytesPerRow from
// one row's start to the next.
struct PixelRows {
    const void* data = nullptr;
    uint32_t bytesPerRow = 0;
};

// Red, green, blue, alpha, each from 0 to 1.
using Rgba = std::array<float, 4>;

class GlOutput;

// An RGBA8 texture of one output's context, deleted with it.
class GlTexture {
public:
    GlTexture(GlOutput& output, unsigned name, PixelSize size) : m_output(output), m_name(name), m_size(size) {}
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    unsigned Name() const { return m_name; }
    PixelSize Size() const { return m_size; }

private:
    // Whoever holds a texture holds its output too, so the output outlives it.
    GlOutput& m_output;
    unsigned m_name;
    PixelSize m_size;
};

class GlOutput : public QObject {
public:
    // A context made current on the view's native window (created now if the
    // window is not shown yet), or null when the platform gives none of
    // OpenGL 3.3 core or OpenGL ES 3. The view must have asked for an OpenGL
    // surface before its native window was made (VideoViewWindow does).
    static std::shared_ptr<GlOutput> Create(QWidget* view);
    ~GlOutput() override;

    // The back buffer's size in device pixels: the view's size when the
    // output was created. It does not follow the view.
    PixelSize BackBufferSize() const { return m_size; }
    // False once the view's native window is gone.
    bool HasWindow() const;

    // Every pixel of the back buffer takes the colour.
    void Clear(const Rgba& colour);
    // A new texture of size holding a copy of the rows, or null when the
    // arguments are unusable or the driver refuses (too large, no memory).
    std::shared_ptr<GlTexture> Upload(PixelSize size, PixelRows rows);
    // The whole texture into the back buffer, from its top-left corner and
    // upright. The caller makes sure that the texture fits.
    void Blit(const std::shared_ptr<GlTexture>& texture);
    // Shows the back buffer in the window (on the next vertical blank), every
    // pixel opaque: the colours shown are those cleared and blitted, whatever
    // alpha they carried. It shows once the window has been exposed, and
    // from then on while the window is shown and not minimised. The window
    // shows the same picture again by itself whenever it is exposed.
    void Swap();

    // For checks: the back buffer or a texture, top row first.
    QImage ReadBackBuffer();
    QImage ReadTexture(const GlTexture& texture);
    // For checks: how many of this output's textures exist (the one kept for
    // exposes included).
    int LiveTextures() const { return m_liveTextures; }
    // For checks: called on every swap with the back buffer about to be shown.
    using SwapHook = std::function<void(const QImage& backBuffer)>;
    void SetSwapHook(SwapHook hook) { m_swapHook = std::move(hook); }

private:
    friend class GlTexture;

    GlOutput(QWindow* window, std::unique_ptr<QOpenGLContext> context, PixelSize size);
    bool MakeCurrent();
    QOpenGLExtraFunctions& Gl();
    void DeleteTexture(unsigned name);
    void ClearBackBuffer(const Rgba& colour);
    void BlitToBackBuffer(const GlTexture& texture);
    // Every pixel's alpha in the back buffer becomes 1, its colour stays. The
    // window's surface can have an alpha channel that the view never asked
    // for: Qt's Wayland platform gives every OpenGL window 8 bits of alpha
    // when it draws window decorations itself, and a compositor that blends
    // by alpha (mutter) would show a picture of alpha 0 as see-through.
    void MakeBackBufferOpaque();
    // The view's window and those it is in are shown, and not minimised.
    bool Shown() const;
    void AttachForReading(const GlTexture& texture);
    QImage ReadPixels(PixelSize size, bool bottomUp);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWindow> m_window;
    std::unique_ptr<QOpenGLContext> m_context;
    PixelSize m_size;
    unsigned m_readFramebuffer = 0;  // holds a texture as the source of blits and read-backs
    // What the back buffer holds, which is all an exposed window needs to
    // be drawn again: the clear colour with the last blitted texture on it.
    Rgba m_colour{};
    std::shared_ptr<GlTexture> m_picture;
    bool m_drawn = false;      // cleared at least once
    bool m_hadExpose = false;  // the window has had an expose event
    int m_liveTextures = 0;
    SwapHook m_swapHook;
};

// The format the view's window asks for: OpenGL 3.3 core (or OpenGL ES 3),
// 8-bit RGB without alpha, double-buffered, swap interval 1 (0 on Wayland,
// whose compositors show whole pictures on their own frames), no debug
// context.
QSurfaceFormat OutputFormat();

}  // namespace video
