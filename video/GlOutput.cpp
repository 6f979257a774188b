#include "video/GlOutput.h"

#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <vector>

namespace video {
namespace {

// Makes sure that a failure seen after a GL call is that call's.
void DrainErrors(QOpenGLExtraFunctions& gl)
{
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {}
}

bool IsAtLeastVersion3(const QOpenGLContext& context) { return context.format().majorVersion() >= 3; }

}  // namespace

GlTexture::~GlTexture() { m_output.DeleteTexture(m_name); }

GlOutput::GlOutput(QWindow* window, std::unique_ptr<QOpenGLContext> context, PixelSize size)
    : m_window(window), m_context(std::move(context)), m_size(size)
{
    // The view never paints itself: an expose draws the back buffer's
    // content again and shows it.
    m_window->installEventFilter(this);
}

GlOutput::~GlOutput()
{
    if (m_window)
        m_window->removeEventFilter(this);
    const bool current = MakeCurrent();
    // The texture kept for exposes goes while the context can delete it;
    // without a window the context takes it along.
    m_picture.reset();
    if (current) {
        if (m_readFramebuffer)
            Gl().glDeleteFramebuffers(1, &m_readFramebuffer);
        m_context->doneCurrent();
    }
}

std::shared_ptr<GlOutput> GlOutput::Create(QWidget* view)
{
    if (!view)
        return nullptr;
    view->winId();  // the native window, made now if the dialog is not shown yet
    QWindow* window = view->windowHandle();
    if (!window || !window->handle() || window->surfaceType() != QSurface::OpenGLSurface)
        return nullptr;

    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(window->requestedFormat());
    if (!context->create() || !context->makeCurrent(window) || !IsAtLeastVersion3(*context))
        return nullptr;

    const qreal ratio = view->devicePixelRatioF();
    const PixelSize size{static_cast<uint32_t>(qRound(view->width() * ratio)),
                         static_cast<uint32_t>(qRound(view->height() * ratio))};
    return std::shared_ptr<GlOutput>(new GlOutput(window, std::move(context), size));
}

bool GlOutput::HasWindow() const { return !m_window.isNull(); }

bool GlOutput::MakeCurrent()
{
    if (m_window.isNull() || !m_window->handle())
        return false;
    if (QOpenGLContext::currentContext() == m_context.get() && m_context->surface() == m_window.data())
        return true;
    return m_context->makeCurrent(m_window.data());
}

QOpenGLExtraFunctions& GlOutput::Gl() { return *m_context->extraFunctions(); }

std::shared_ptr<GlTexture> GlOutput::Upload(PixelSize size, PixelRows rows)
{
    if (size.width == 0 || size.height == 0 || !rows.data || rows.bytesPerRow % 4 != 0 ||
        rows.bytesPerRow / 4 < size.width || !MakeCurrent())
        return nullptr;
    QOpenGLExtraFunctions& gl = Gl();
    DrainErrors(gl);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    if (name == 0)
        return nullptr;
    auto texture = std::make_shared<GlTexture>(*this, name, size);
    ++m_liveTextures;
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rows.bytesPerRow / 4));
    // Row 0 of the texture is the picture's top row; blits turn it upright.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), 0,
                    GL_RGBA, GL_UNSIGNED_BYTE, rows.data);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const bool failed = gl.glGetError() != GL_NO_ERROR;
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    if (failed)
        return nullptr;  // too large, or out of memory
    return texture;
}

void GlOutput::DeleteTexture(unsigned name)
{
    --m_liveTextures;
    if (MakeCurrent())
        Gl().glDeleteTextures(1, &name);
}

void GlOutput::ClearBackBuffer(const Rgba& colour)
{
    QOpenGLExtraFunctions& gl = Gl();
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_context->defaultFramebufferObject());
    gl.glClearColor(colour[0], colour[1], colour[2], colour[3]);
    gl.glClear(GL_COLOR_BUFFER_BIT);
}

void GlOutput::AttachForReading(const GlTexture& texture)
{
    QOpenGLExtraFunctions& gl = Gl();
    if (!m_readFramebuffer)
        gl.glGenFramebuffers(1, &m_readFramebuffer);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Name(), 0);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void GlOutput::BlitToBackBuffer(const GlTexture& texture)
{
    QOpenGLExtraFunctions& gl = Gl();
    AttachForReading(texture);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_context->defaultFramebufferObject());
    // The default framebuffer counts rows from the bottom: the texture's
    // row 0 (the picture's top) goes to the back buffer's top row.
    const auto width = static_cast<GLint>(texture.Size().width);
    const auto height = static_cast<GLint>(texture.Size().height);
    const auto top = static_cast<GLint>(m_size.height);
    gl.glBlitFramebuffer(0, 0, width, height, 0, top, width, top - height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_context->defaultFramebufferObject());
}

void GlOutput::MakeBackBufferOpaque()
{
    QOpenGLExtraFunctions& gl = Gl();
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_context->defaultFramebufferObject());
    gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlOutput::Clear(const Rgba& colour)
{
    if (!MakeCurrent())
        return;
    m_colour = colour;
    m_picture.reset();
    m_drawn = true;
    ClearBackBuffer(colour);
}

void GlOutput::Blit(const std::shared_ptr<GlTexture>& texture)
{
    if (!texture || !MakeCurrent())
        return;
    BlitToBackBuffer(*texture);
    m_picture = texture;
}

void GlOutput::Swap()
{
    if (MakeCurrent())
        MakeBackBufferOpaque();
    if (m_swapHook)
        m_swapHook(ReadBackBuffer());
    // A window not yet shown gets the picture when it is first exposed;
    // swapping before that would show nothing. Once shown, it swaps while
    // its window is shown and not minimised, whether or not Qt takes it for
    // exposed: Qt's Wayland platform takes a window for unexposed while a
    // frame of the compositor's is late (over 100 ms, on a busy machine) and
    // may not hear that the view is exposed again; the pictures not swapped
    // meanwhile would never show.
    if (m_window && (m_window->isExposed() || (m_hadExpose && Shown())) && MakeCurrent())
        m_context->swapBuffers(m_window.data());
}

bool GlOutput::Shown() const
{
    QWindow* window = m_window.data();
    while (window->parent()) {
        if (!window->isVisible())
            return false;
        window = window->parent();
    }
    return window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
}

bool GlOutput::eventFilter(QObject* watched, QEvent* event)
{
    // After a swap the back buffer's content is undefined: draw what was
    // shown once more and show it.
    // Qt's first expose of a window, exposed or not, makes it one that may swap.
    if (event->type() == QEvent::Expose && watched == m_window)
        m_hadExpose = true;
    if (event->type() == QEvent::Expose && watched == m_window && m_drawn && m_window->isExposed() && MakeCurrent()) {
        ClearBackBuffer(m_colour);
        if (m_picture)
            BlitToBackBuffer(*m_picture);
        MakeBackBufferOpaque();
        m_context->swapBuffers(m_window.data());
    }
    return false;  // Qt's own handling goes on
}

QImage GlOutput::ReadPixels(PixelSize size, bool bottomUp)
{
    QImage image(static_cast<int>(size.width), static_cast<int>(size.height), QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    std::vector<uint8_t> pixels(size_t{size.width} * size.height * 4);
    QOpenGLExtraFunctions& gl = Gl();
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.data());
    const size_t rowBytes = size_t{size.width} * 4;
    for (uint32_t row = 0; row < size.height; ++row) {
        const uint32_t sourceRow = bottomUp ? size.height - 1 - row : row;
        std::memcpy(image.scanLine(static_cast<int>(row)), pixels.data() + sourceRow * rowBytes, rowBytes);
    }
    return image;
}

QImage GlOutput::ReadBackBuffer()
{
    if (!MakeCurrent())
        return {};
    Gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, m_context->defaultFramebufferObject());
    return ReadPixels(m_size, true);
}

QImage GlOutput::ReadTexture(const GlTexture& texture)
{
    if (!MakeCurrent())
        return {};
    AttachForReading(texture);
    QImage image = ReadPixels(texture.Size(), false);
    Gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, m_context->defaultFramebufferObject());
    return image;
}

QSurfaceFormat OutputFormat()
{
    QSurfaceFormat format;
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGLES) {
        format.setRenderableType(QSurfaceFormat::OpenGLES);
        format.setVersion(3, 0);
    } else {
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
    }
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    // Pictures and the clear colour carry alpha 0: with an alpha channel a
    // compositor would show the view see-through. A platform may give the
    // window one all the same (Swap makes what is shown opaque).
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    // A swap shows the picture on the next vertical blank. An X server needs
    // the interval for that. A Wayland compositor shows a whole picture on
    // its next frame anyway, and with an interval Qt would hold each swap
    // until the compositor's frame for the one before, which does not come
    // while the window is minimised or hidden: the player's clock, which
    // paces the pictures, would stop with it.
    format.setSwapInterval(QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? 0 : 1);
    return format;
}

}  // namespace video
