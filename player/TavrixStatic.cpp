#include "player/TavrixStatic.h"

TavrixStaticWindow::TavrixStaticWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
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
