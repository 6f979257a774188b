/*
 * Shows pictures in a widget's native window through Qt's OpenGL, using only clears, framebuffer
 * blits and buffer swaps. CreateSurfaceCore builds the context that the other calls work on. A
 * picture is uploaded as a texture, copied over a cleared back buffer and presented. Beside the GL
 * state, the core records what the back buffer holds and, at each present, what was last
 * presented. ExposeWatcher uses that second record to draw the picture again when the window is
 * exposed.
 */
#include "video/GlSurface.h"

#include <QEvent>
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
    // The limit keeps this from looping forever on a context that goes on reporting errors, as a
    // lost one can.
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {}
}

// Asks the created context, whose format tells what the driver gave, not what was requested.
// Separate read and draw framebuffers, which the blits rely on, come with version 3.
bool IsAtLeastVersion3(const QOpenGLContext& context) { return context.format().majorVersion() >= 3; }

}  // namespace

SurfaceCore::SurfaceCore(QWindow* window, std::unique_ptr<QOpenGLContext> context, TextureDesc size)
    : m_window(window), m_context(std::move(context)), m_size(size)
{
}

SurfaceCore::~SurfaceCore()
{
    const bool current = MakeCurrent();
    // The textures still held for re-presenting go while the context can
    // delete them; without a window the context takes them along.
    m_content = {};
    // Both records can share ownership of one texture, so it is freed only once both are emptied.
    m_presented = {};
    if (current) {
        if (m_readFramebuffer)
            Gl().glDeleteFramebuffers(1, &m_readFramebuffer);
        m_context->doneCurrent();
    }
}

// Called before GL work, since another context may have become current in between. False means
// that the native window is gone and no GL call may follow. The early return avoids a needless
// switch.
bool SurfaceCore::MakeCurrent()
{
    if (m_window.isNull() || !m_window->handle())
        return false;
    if (QOpenGLContext::currentContext() == m_context.get() && m_context->surface() == m_window.data())
        return true;
    return m_context->makeCurrent(m_window.data());
}

std::shared_ptr<GlTexture> SurfaceCore::CreateTexture(const TextureDesc& desc, const SubresourceData& data)
{
    // The pitch must be whole 4-byte pixels because GL takes the row length in pixels, and a row
    // must hold at least the width.
    if (desc.width == 0 || desc.height == 0 || !data.sysMem || data.sysMemPitch % 4 != 0 ||
        data.sysMemPitch / 4 < desc.width || !MakeCurrent())
        return nullptr;
    QOpenGLExtraFunctions& gl = Gl();
    DrainErrors(gl);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    if (name == 0)
        return nullptr;
    // Wrapped at once, so that the failure return below also frees the GL name.
    auto texture = std::make_shared<GlTexture>(*this, name, desc);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Only level 0 is ever filled.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Lets GL step over padding at the end of rows: with a pitch of 5184 bytes and a width of
    // 1280, the row length is 1296 and 16 pixels are skipped per row. It is context state, so it
    // goes back to 0 after the upload.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(data.sysMemPitch / 4));
    // Row 0 of the texture is the picture's top row; blits flip it upright.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), 0,
                    GL_RGBA, GL_UNSIGNED_BYTE, data.sysMem);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const bool failed = gl.glGetError() != GL_NO_ERROR;
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    if (failed)
        return nullptr;  // too large, or out of memory
    return texture;
}

void SurfaceCore::DeleteTexture(unsigned name)
{
    if (MakeCurrent())
        Gl().glDeleteTextures(1, &name);
}

void SurfaceCore::ClearBackBuffer(const std::array<float, 4>& colour)
{
    QOpenGLExtraFunctions& gl = Gl();
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_context->defaultFramebufferObject());
    gl.glClearColor(colour[0], colour[1], colour[2], colour[3]);
    gl.glClear(GL_COLOR_BUFFER_BIT);
}

void SurfaceCore::AttachForReading(const GlTexture& texture)
{
    QOpenGLExtraFunctions& gl = Gl();
    if (!m_readFramebuffer)
        gl.glGenFramebuffers(1, &m_readFramebuffer);
    // The read buffer setting belongs to the bound framebuffer, so the bind comes first. Callers
    // bind the default framebuffer for reading again when they are done.
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFramebuffer);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.Name(), 0);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void SurfaceCore::BlitToBackBuffer(const GlTexture& texture)
{
    QOpenGLExtraFunctions& gl = Gl();
    AttachForReading(texture);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_context->defaultFramebufferObject());
    // The default framebuffer counts rows from the bottom: the texture's
    // row 0 (the picture's top) goes to the back buffer's top row.
    const auto width = static_cast<GLint>(texture.Size().width);
    const auto height = static_cast<GLint>(texture.Size().height);
    const auto top = static_cast<GLint>(m_size.height);
    // Swapped destination rows do the flip. With a back buffer 1080 high and a 1280x720 texture,
    // row 0 lands at y 1080 and the last row ends at y 360, so the picture sits unscaled in the
    // top-left corner.
    gl.glBlitFramebuffer(0, 0, width, height, 0, top, width, top - height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_context->defaultFramebufferObject());
}

void SurfaceCore::DrawContent(const BackBufferContent& content)
{
    ClearBackBuffer(content.colour);
    if (content.picture)
        BlitToBackBuffer(*content.picture);
}

void SurfaceCore::Clear(const float colour[4])
{
    if (!MakeCurrent())
        return;
    // Dropping the picture here matters: a clear covers it, so a later redraw must not bring it
    // back.
    m_content = {{colour[0], colour[1], colour[2], colour[3]}, nullptr, true};
    ClearBackBuffer(m_content.colour);
}

void SurfaceCore::Copy(const std::shared_ptr<GlTexture>& texture)
{
    if (!texture || !MakeCurrent())
        return;
    BlitToBackBuffer(*texture);
    // Only the latest texture is remembered; sharing ownership keeps it alive for redraws after
    // the caller lets go.
    m_content.picture = texture;
}

void SurfaceCore::Present()
{
    // Recorded before the exposure test, so that Represent has the picture even when no swap
    // happens now.
    m_presented = m_content;
    // A window not yet shown gets the picture when it is first exposed;
    // swapping before that would show nothing.
    if (m_window && m_window->isExposed() && MakeCurrent())
        m_context->swapBuffers(m_window.data());
}

// Redraws from the record because a swap leaves the back buffer undefined. It uses m_presented,
// not m_content, so a picture cleared or copied but not yet presented stays unseen.
void SurfaceCore::Represent()
{
    if (!m_presented.valid || !m_window || !m_window->isExposed() || !MakeCurrent())
        return;
    DrawContent(m_presented);
    m_context->swapBuffers(m_window.data());
}

// Reads from whichever framebuffer is bound for reading, so the caller binds it first. With
// bottomUp and a height of 720, image row 0 comes from GL row 719.
QImage SurfaceCore::ReadPixels(TextureDesc size, bool bottomUp)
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

QImage SurfaceCore::ReadBackBuffer()
{
    if (!MakeCurrent())
        return {};
    Gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, m_context->defaultFramebufferObject());
    return ReadPixels(m_size, true);
}

QImage SurfaceCore::ReadTexture(const GlTexture& texture)
{
    if (!MakeCurrent())
        return {};
    AttachForReading(texture);
    QImage image = ReadPixels(texture.Size(), false);
    Gl().glBindFramebuffer(GL_READ_FRAMEBUFFER, m_context->defaultFramebufferObject());
    return image;
}

QOpenGLExtraFunctions& SurfaceCore::Gl() { return *m_context->extraFunctions(); }

// Shares ownership of the core, so the core is still there when the destructor removes the filter.
ExposeWatcher::ExposeWatcher(std::shared_ptr<SurfaceCore> core) : m_core(std::move(core))
{
    if (QWindow* window = m_core->Window())
        window->installEventFilter(this);
}

ExposeWatcher::~ExposeWatcher()
{
    if (QWindow* window = m_core->Window())
        window->removeEventFilter(this);
}

bool ExposeWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == m_core->Window())
        m_core->Represent();
    return false;  // Qt's own handling goes on
}

QSurfaceFormat SurfaceFormat()
{
    QSurfaceFormat format;
    // A Qt running on OpenGL ES cannot give a desktop core profile, so the request follows the
    // loaded library.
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
    // compositor would show the view see-through.
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    return format;
}

std::shared_ptr<SurfaceCore> CreateSurfaceCore(QWidget* outputWindow)
{
    if (!outputWindow)
        return nullptr;
    outputWindow->winId();  // the native window, created now if the dialog is not shown yet
    QWindow* window = outputWindow->windowHandle();
    // The surface type is fixed before this point; a window of another type is refused, not
    // converted.
    if (!window || !window->handle() || window->surfaceType() != QSurface::OpenGLSurface)
        return nullptr;

    auto glContext = std::make_unique<QOpenGLContext>();
    // Taking the window's own format keeps context and surface compatible.
    glContext->setFormat(window->requestedFormat());
    if (!glContext->create() || !glContext->makeCurrent(window) || !IsAtLeastVersion3(*glContext))
        return nullptr;

    // Widget sizes are in logical pixels, GL works in device pixels: 640x360 at a ratio of 1.5
    // gives 960x540.
    const qreal ratio = outputWindow->devicePixelRatioF();
    const TextureDesc size{static_cast<uint32_t>(qRound(outputWindow->width() * ratio)),
                           static_cast<uint32_t>(qRound(outputWindow->height() * ratio))};
    return std::make_shared<SurfaceCore>(window, std::move(glContext), size);
}

}  // namespace video
