/*
 * Gives tests two sources of the player's picture: the screen area where the video widget lies,
 * and the images the swap chain hands to a present hook. A PlayerProbe made from the dialog leads
 * to the widget and the surface fields, and the pixel helpers then compare a picture with an
 * expected colour.
 */
#include "tests/support/ScreenGrabs.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

#include "tests/support/PlayerProbe.h"

namespace testsupport {

QImage GrabViewFromScreen(CTavrixVideoPlayerDlg& dialog)
{
    const QWidget* view = PlayerProbe(dialog).m_videoView.Widget();
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    // Window 0 stands for the whole screen, so whatever covers the view is grabbed too.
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
    // With no swap chain the default-constructed size comes back.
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
    // The hook captures this object, so it must be gone before m_images is; the swap chain has to
    // outlive the recorder.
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

}  // namespace testsupport
