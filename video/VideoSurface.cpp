#include "video/VideoSurface.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstring>
#include <vector>

namespace video {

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
    SurfaceCore(QWindow* window, std::unique_ptr<QOpenGLContext> context, TextureDesc size)
        : m_window(window), m_context(std::move(context)), m_size(size)
    {
    }
    ~SurfaceCore();

    TextureDesc BackBufferSize() const { return m_size; }
    bool HasWindow() const { return !m_window.isNull(); }
    QWindow* Window() const { return m_window.data(); }

    // Makes the context current on the output window; false once it is gone.
    bool MakeCurrent();
    QOpenGLExtraFunctions& Gl() { return *m_context->extraFunctions(); }

    std::shared_ptr<GlTexture> CreateTexture(const TextureDesc& desc, const SubresourceData& data);
    void DeleteTexture(unsigned name);
    void SetViewport(float x, float y, float width, float height);
    void Clear(const float colour[4]);
    void Copy(const std::shared_ptr<GlTexture>& texture);
    void Present();
    // Shows the last presented content again (the window was exposed).
    void Represent();
    QImage ReadBackBuffer();
    QImage ReadTexture(const GlTexture& texture);

private:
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
    explicit ExposeWatcher(std::shared_ptr<SurfaceCore> core) : m_core(std::move(core))
    {
        if (QWindow* window = m_core->Window())
            window->installEventFilter(this);
    }
    ~ExposeWatcher() override
    {
        if (QWindow* window = m_core->Window())
            window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == m_core->Window())
            m_core->Represent();
        return false;  // Qt's own handling goes on
    }

private:
    std::shared_ptr<SurfaceCore> m_core;
};

namespace {

// Makes sure that a failure seen after a GL call is that call's.
void DrainErrors(QOpenGLExtraFunctions& gl)
{
    for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i) {
    }
}

bool IsAtLeastVersion3(const QOpenGLContext& context)
{
    return context.format().majorVersion() >= 3;
}

}  // namespace

SurfaceCore::~SurfaceCore()
{
    const bool current = MakeCurrent();
    // The textures still held for re-presenting go while the context can
    // delete them; without a window the context takes them along.
    m_content = {};
    m_presented = {};
    if (current) {
        if (m_readFramebuffer)
            Gl().glDeleteFramebuffers(1, &m_readFramebuffer);
        m_context->doneCurrent();
    }
}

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
    if (desc.width == 0 || desc.height == 0 || !data.sysMem || data.sysMemPitch % 4 != 0 ||
        data.sysMemPitch / 4 < desc.width || !MakeCurrent())
        return nullptr;
    QOpenGLExtraFunctions& gl = Gl();
    DrainErrors(gl);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    if (name == 0)
        return nullptr;
    auto texture = std::make_shared<GlTexture>(*this, name, desc);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(data.sysMemPitch / 4));
    // Row 0 of the texture is the picture's top row; blits flip it upright.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height),
                    0, GL_RGBA, GL_UNSIGNED_BYTE, data.sysMem);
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

void SurfaceCore::SetViewport(float x, float y, float width, float height)
{
    if (MakeCurrent())
        Gl().glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height));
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
    m_content = {{colour[0], colour[1], colour[2], colour[3]}, nullptr, true};
    ClearBackBuffer(m_content.colour);
}

void SurfaceCore::Copy(const std::shared_ptr<GlTexture>& texture)
{
    if (!texture || !MakeCurrent())
        return;
    BlitToBackBuffer(*texture);
    m_content.picture = texture;
}

void SurfaceCore::Present()
{
    m_presented = m_content;
    // A window not yet shown gets the picture when it is first exposed;
    // swapping before that would show nothing.
    if (m_window && m_window->isExposed() && MakeCurrent())
        m_context->swapBuffers(m_window.data());
}

void SurfaceCore::Represent()
{
    if (!m_presented.valid || !m_window || !m_window->isExposed() || !MakeCurrent())
        return;
    DrawContent(m_presented);
    m_context->swapBuffers(m_window.data());
}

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

SurfaceObject::SurfaceObject(std::shared_ptr<SurfaceCore> core) : m_core(std::move(core)) {}
SurfaceObject::~SurfaceObject() = default;

Texture2D::Texture2D(std::shared_ptr<SurfaceCore> core, std::shared_ptr<GlTexture> texture)
    : SurfaceObject(std::move(core)), m_texture(std::move(texture))
{
}

// The texture goes first: it deletes its name through the core.
Texture2D::~Texture2D() { m_texture.reset(); }

TextureDesc Texture2D::GetDesc() const { return m_texture->Size(); }

TextureDesc BackBuffer::GetDesc() const { return Core()->BackBufferSize(); }

RenderTargetView* Device::CreateRenderTargetView(BackBuffer* backBuffer)
{
    if (!backBuffer || backBuffer->Core() != Core())
        return nullptr;
    return new RenderTargetView(Core());
}

Texture2D* Device::CreateTexture2D(const TextureDesc& desc, const SubresourceData& initialData)
{
    std::shared_ptr<GlTexture> texture = Core()->CreateTexture(desc, initialData);
    return texture ? new Texture2D(Core(), std::move(texture)) : nullptr;
}

void DeviceContext::RSSetViewport(float x, float y, float width, float height)
{
    Core()->SetViewport(x, y, width, height);
}

void DeviceContext::ClearRenderTargetView(RenderTargetView* view, const float colour[4])
{
    if (view && view->Core() == Core())
        Core()->Clear(colour);
}

void DeviceContext::CopyResource(BackBuffer* destination, Texture2D* source)
{
    if (destination && source && destination->Core() == Core() && source->Core() == Core())
        Core()->Copy(source->m_texture);
}

QImage DeviceContext::ReadBack(Texture2D* texture)
{
    if (!texture || texture->Core() != Core())
        return {};
    return Core()->ReadTexture(*texture->m_texture);
}

SwapChain::SwapChain(std::shared_ptr<SurfaceCore> core)
    : SurfaceObject(core), m_exposeWatcher(std::make_unique<ExposeWatcher>(std::move(core)))
{
}

SwapChain::~SwapChain() = default;

BackBuffer* SwapChain::GetBuffer(unsigned index)
{
    if (index != 0 || !Core()->HasWindow())
        return nullptr;
    return new BackBuffer(Core());
}

void SwapChain::Present(unsigned /*syncInterval: the window's format asks for 1*/, unsigned /*flags*/)
{
    if (m_presentHook)
        m_presentHook(Core()->ReadBackBuffer());
    Core()->Present();
}

QSurfaceFormat SurfaceFormat()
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
    // compositor would show the view see-through.
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    return format;
}

bool CreateDeviceAndSwapChain(QWidget* outputWindow, SwapChain** swapChain, Device** device,
                              DeviceContext** context)
{
    *swapChain = nullptr;
    *device = nullptr;
    *context = nullptr;
    if (!outputWindow)
        return false;
    outputWindow->winId();  // the native window, created now if the dialog is not shown yet
    QWindow* window = outputWindow->windowHandle();
    if (!window || !window->handle() || window->surfaceType() != QSurface::OpenGLSurface)
        return false;

    auto glContext = std::make_unique<QOpenGLContext>();
    glContext->setFormat(window->requestedFormat());
    if (!glContext->create() || !glContext->makeCurrent(window) || !IsAtLeastVersion3(*glContext))
        return false;

    const qreal ratio = outputWindow->devicePixelRatioF();
    const TextureDesc size{static_cast<uint32_t>(qRound(outputWindow->width() * ratio)),
                           static_cast<uint32_t>(qRound(outputWindow->height() * ratio))};
    auto core = std::make_shared<SurfaceCore>(window, std::move(glContext), size);
    *swapChain = new SwapChain(core);
    *device = new Device(core);
    *context = new DeviceContext(std::move(core));
    return true;
}

}  // namespace video
