// The OpenGL side of the video surface: one context bound to the video
// view's native window, that window's double-buffered default framebuffer,
// textures, and what the back buffer shows. Everything that calls OpenGL is
// behind this header.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSurfaceFormat>
#include <QWindow>
#include <array>
#include <memory>

#include "video/SurfaceTypes.h"

class QEvent;
class QOpenGLContext;
class QOpenGLExtraFunctions;
class QWidget;

namespace video {

class GlTexture;

// What the back buffer holds: the clear colour, with the picture of a texture
// copied over it or not. Nothing else is ever drawn, so this is enough to show
// the same pixels again.
struct BackBufferContent {
    std::array<float, 4> colour{};
    std::shared_ptr<GlTexture> picture;
    bool valid = false;
};

// The state shared by everything one creation call made: the context, the
// output window and the back buffer's fixed size.
class SurfaceCore {
public:
    SurfaceCore(QWindow* window, std::unique_ptr<QOpenGLContext> context, TextureDesc size);
    ~SurfaceCore();

    TextureDesc BackBufferSize() const { return m_size; }
    bool HasWindow() const { return !m_window.isNull(); }
    QWindow* Window() const { return m_window.data(); }

    // Makes the context current on the output window; false once it is gone.
    bool MakeCurrent();

    std::shared_ptr<GlTexture> CreateTexture(const TextureDesc& desc, const SubresourceData& data);
    void DeleteTexture(unsigned name);
    void Clear(const float colour[4]);
    void Copy(const std::shared_ptr<GlTexture>& texture);
    void Present();
    // Shows the last presented content again (the window was exposed).
    void Represent();
    QImage ReadBackBuffer();
    QImage ReadTexture(const GlTexture& texture);

private:
    QOpenGLExtraFunctions& Gl();
    void DrawContent(const BackBufferContent& content);
    void ClearBackBuffer(const std::array<float, 4>& colour);
    void BlitToBackBuffer(const GlTexture& texture);
    void AttachForReading(const GlTexture& texture);
    QImage ReadPixels(TextureDesc size, bool bottomUp);

    QPointer<QWindow> m_window;
    std::unique_ptr<QOpenGLContext> m_context;
    TextureDesc m_size;
    unsigned m_readFramebuffer = 0;  // holds a texture as the source of blits and read-backs
    BackBufferContent m_content;
    BackBufferContent m_presented;
};

class GlTexture {
public:
    GlTexture(SurfaceCore& core, unsigned name, TextureDesc size) : m_core(core), m_name(name), m_size(size) {}
    ~GlTexture() { m_core.DeleteTexture(m_name); }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    unsigned Name() const { return m_name; }
    TextureDesc Size() const { return m_size; }

private:
    // Every holder of a texture also holds the core, or is the core, so the
    // core outlives it.
    SurfaceCore& m_core;
    unsigned m_name;
    TextureDesc m_size;
};

// Re-presents the last picture whenever the output window is exposed, as a
// compositor keeps a swap chain's content: the view itself never paints.
class ExposeWatcher : public QObject {
public:
    explicit ExposeWatcher(std::shared_ptr<SurfaceCore> core);
    ~ExposeWatcher() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<SurfaceCore> m_core;
};

// The format the output window asks for: OpenGL 3.3 core (or OpenGL ES 3),
// 8-bit RGB without alpha, double-buffered, swap interval 1, no debug context.
QSurfaceFormat SurfaceFormat();

// The context made current on the output widget's native window (created
// here if need be), or null. The widget must have asked for an OpenGL
// surface before its native window was created.
std::shared_ptr<SurfaceCore> CreateSurfaceCore(QWidget* outputWindow);

}  // namespace video
