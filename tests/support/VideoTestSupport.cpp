/*
 * Runs a player dialog in its real modal loop and lets a test body look at it from inside, through
 * screen grabs, surface fields and recorded presents. It also builds the inputs such tests need:
 * an ALSA configuration file that lasts as long as its object, and two-coloured planar frames with
 * padded rows. RunPlayerWindow does the driver warm-up first, so that the player's own blits come
 * after it.
 */
#include "tests/support/VideoTestSupport.h"

#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

extern "C" {
#include <libavutil/pixdesc.h>
}

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "tests/support/PlayerProbe.h"
#include "tests/support/QtTestHelpers.h"

namespace testsupport {
namespace {

// Mesa's software rasteriser keeps what the first blit of the process builds
// (112 bytes) in memory that LeakSanitizer does not scan, and the driver's
// frames cannot be unwound for a suppression. One blit with leak checking
// off, on a window of the view's own kind, keeps that out of the report.
void WarmUpDriverBlitOnce()
{
#if defined(__SANITIZE_ADDRESS__)
    static bool done = false;
    if (done)
        return;
    // Set before the attempt, so a failed output creation is not tried again by later windows.
    done = true;
    __lsan::ScopedDisabler noLeakChecking;
    video::VideoViewWindow window(nullptr);
    window.resize(4, 4);
    const std::shared_ptr<video::GlOutput> output = video::GlOutput::Create(&window);
    if (!output)
        return;
    const uint8_t pixel[4] = {};
    output->Blit(output->Upload({1, 1}, {pixel, 4}));
#endif
}

}  // namespace

AlsaConfiguration::AlsaConfiguration(const QByteArray& text) : m_previous(qgetenv("ALSA_CONFIG_PATH"))
{
    const QString path = m_dir.filePath(QStringLiteral("asound.conf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    // The text may still sit in the file's buffer here; it reaches the disk when the QFile closes
    // at the end of this constructor.
    qputenv("ALSA_CONFIG_PATH", path.toLocal8Bit());
}

AlsaConfiguration::~AlsaConfiguration()
{
    // A null array means the variable was not set, while one set to an empty text is not null and
    // is put back as such. The folder goes only after this body, when m_dir is destroyed, so the
    // variable never names a file already removed.
    if (m_previous.isNull())
        qunsetenv("ALSA_CONFIG_PATH");
    else
        qputenv("ALSA_CONFIG_PATH", m_previous);
}

void RunPlayerWindow(CTavrixVideoPlayerDlg& dialog, const std::function<void()>& body)
{
    WarmUpDriverBlitOnce();
    // Queued now but run only once DoModal spins the event loop. Capturing by reference works
    // because DoModal blocks until the body has run and OnCancel has ended the loop, so both
    // arguments are still alive.
    QTimer::singleShot(0, &dialog, [&dialog, &body]() {
        QWidget* view = PlayerProbe(dialog).m_videoView.Widget();
        testsupport::WaitUntil([view]() { return view && view->windowHandle() && view->windowHandle()->isExposed(); });
        body();
        dialog.OnCancel();  // the teardown ends the modal run
    });
    dialog.DoModal();
}

QImage GrabViewFromScreen(CTavrixVideoPlayerDlg& dialog)
{
    const QWidget* view = PlayerProbe(dialog).m_videoView.Widget();
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    // The view's global position is needed because window 0 means the screen, not the widget.
    const QPixmap shot = view->screen()->grabWindow(0, origin.x(), origin.y(), view->width(), view->height());
    return shot.toImage().convertToFormat(QImage::Format_RGBA8888);
}

std::array<const void*, 4> SurfaceFields(CTavrixVideoPlayerDlg& dialog)
{
    const PlayerProbe record(dialog);
    return {record.m_pRenderTargetView, record.m_pSwapChain, record.m_pDeviceContext, record.m_pDevice};
}

video::PixelSize BackBufferSize(CTavrixVideoPlayerDlg& dialog)
{
    const PlayerProbe record(dialog);
    video::PixelSize size;
    if (!record.m_pSwapChain)
        return size;
    if (player::BackBuffer* backBuffer = record.m_pSwapChain->GetBuffer(0)) {
        size = backBuffer->GetDesc();
        backBuffer->Release();
    }
    return size;
}

PresentRecorder::PresentRecorder(player::SwapChain* swapChain) : m_swapChain(swapChain)
{
    if (m_swapChain)
        m_swapChain->SetPresentHook([this](const QImage& image) { m_images.push_back(image); });
}

PresentRecorder::~PresentRecorder()
{
    // Takes away the lambda that points at this recorder; a later present would otherwise append
    // to a destroyed vector.
    if (m_swapChain)
        m_swapChain->SetPresentHook({});
}

Rgb PixelAt(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

std::optional<QPoint> FirstMismatch(const QImage& image, const QRect& area, Rgb colour, int tolerance)
{
    // QRect's bottom and right are the last row and column inside it: a 4 by 4 area at 0,0 ends at
    // 3, hence the <=. An empty area runs no iteration and counts as matching.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const Rgb pixel = PixelAt(image, x, y);
            if (std::abs(pixel.r - colour.r) > tolerance || std::abs(pixel.g - colour.g) > tolerance ||
                std::abs(pixel.b - colour.b) > tolerance)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

AVFrame* MakeFrame(AVPixelFormat format, int width, int height, YuvColour topLeft, YuvColour rest)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const int planes = av_pix_fmt_count_planes(format);
    // Rounds the bit depth up to whole bytes: 8 bits give 1, 10 bits give (10 + 7) / 8 = 2.
    const int bytesPerSample = (desc->comp[0].depth + 7) / 8;
    constexpr int kPadding = 40;
    constexpr uint8_t kPaddingByte = 16;  // far from both colours' samples

    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    for (int plane = 0; plane < planes; ++plane) {
        const int planeWidth = plane == 0 ? width : AV_CEIL_RSHIFT(width, desc->log2_chroma_w);
        // Set before av_frame_get_buffer, which keeps line sizes that are already given and
        // allocates rows of that length. A chroma plane of a 5 pixel wide 4:2:0 frame has 3
        // samples, so 3 + 40 = 43 bytes at 8 bits.
        frame->linesize[plane] = planeWidth * bytesPerSample + kPadding;
    }
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }

    for (int plane = 0; plane < planes; ++plane) {
        const int shiftX = plane == 0 ? 0 : desc->log2_chroma_w;
        const int shiftY = plane == 0 ? 0 : desc->log2_chroma_h;
        const int planeWidth = AV_CEIL_RSHIFT(width, shiftX);
        const int planeHeight = AV_CEIL_RSHIFT(height, shiftY);
        for (int row = 0; row < planeHeight; ++row) {
            uint8_t* line = frame->data[plane] + static_cast<ptrdiff_t>(row) * frame->linesize[plane];
            for (int column = 0; column < planeWidth; ++column) {
                // Chroma positions are scaled back to picture pixels, so the colour border falls
                // at the same place in each plane. With width 8 and 4:2:0, chroma columns 0 and 1
                // map to 0 and 2, below 4, and column 2 maps to 4, outside the quarter.
                const bool inQuarter = (column << shiftX) < width / 2 && (row << shiftY) < height / 2;
                const YuvColour& colour = inQuarter ? topLeft : rest;
                const uint8_t sample = plane == 0 ? colour.y : plane == 1 ? colour.u : colour.v;
                for (int byte = 0; byte < bytesPerSample; ++byte)
                    line[column * bytesPerSample + byte] = sample;
            }
            for (int byte = planeWidth * bytesPerSample; byte < frame->linesize[plane]; ++byte)
                line[byte] = kPaddingByte;
        }
    }
    return frame;
}

}  // namespace testsupport
