#include "player/TavrixStatic.h"

#include <QWindow>

#include "video/VideoSurface.h"

TavrixStaticWindow::TavrixStaticWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    // The video surface binds an OpenGL context to this window: its native
    // window must be made for OpenGL from the start.
    if (QWindow* window = windowHandle()) {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(video::SurfaceFormat());
    }
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Video"));
    setAccessibleDescription(QStringLiteral("Video picture of the playing file"));
}

void TavrixStaticWindow::paintEvent(QPaintEvent*)
{
    // Deliberately empty: the view's pixels are what the last present left.
}
