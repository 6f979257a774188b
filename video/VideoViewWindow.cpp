#include "video/VideoViewWindow.h"

#include <QWindow>

#include "video/GlOutput.h"

namespace video {

VideoViewWindow::VideoViewWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    // The output binds an OpenGL context to this window: its native
    // window must be made for OpenGL from the start.
    if (QWindow* window = windowHandle()) {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(OutputFormat());
    }
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Video"));
    setAccessibleDescription(QStringLiteral("Video picture of the playing file"));
}

void VideoViewWindow::paintEvent(QPaintEvent*)
{
    // Deliberately empty: the view's pixels are what the last present left.
}

}  // namespace video
