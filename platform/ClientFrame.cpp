#include "platform/ClientFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/CaptionBar.h"

namespace platform {
namespace {

constexpr int kBorder = 4;   // the border's width, in pixels
constexpr int kCorner = 16;  // how far from a corner a border resizes both ways

// One side of the border: drawn in the frame's colour, and the place to
// start resizing from, both ways near a corner.
class BorderSide : public QWidget {
public:
    BorderSide(QWidget* window, Qt::Edge side) : QWidget(window), m_side(side)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), palette().color(QPalette::Mid));
    }

    void mouseMoveEvent(QMouseEvent* event) override { setCursor(CursorFor(EdgesAt(event->position().toPoint()))); }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemResize(EdgesAt(event->position().toPoint()));
    }

private:
    // The window's edges that a drag from the point moves.
    Qt::Edges EdgesAt(QPoint point) const
    {
        const QPoint inWindow = mapTo(window(), point);
        Qt::Edges edges = m_side;
        if (m_side == Qt::TopEdge || m_side == Qt::BottomEdge) {
            if (inWindow.x() < kCorner)
                edges |= Qt::LeftEdge;
            else if (inWindow.x() >= window()->width() - kCorner)
                edges |= Qt::RightEdge;
        } else {
            if (inWindow.y() < kCorner)
                edges |= Qt::TopEdge;
            else if (inWindow.y() >= window()->height() - kCorner)
                edges |= Qt::BottomEdge;
        }
        return edges;
    }

    static Qt::CursorShape CursorFor(Qt::Edges edges)
    {
        if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
            return Qt::SizeFDiagCursor;
        if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
            return Qt::SizeBDiagCursor;
        return edges & (Qt::TopEdge | Qt::BottomEdge) ? Qt::SizeVerCursor : Qt::SizeHorCursor;
    }

    Qt::Edge m_side;
};

}  // namespace

bool ClientFrame::Needed() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

ClientFrame::ClientFrame(QWidget* window)
    : QObject(window),
      m_window(window),
      m_caption(new CaptionBar(window)),
      m_edges{new BorderSide(window, Qt::TopEdge), new BorderSide(window, Qt::BottomEdge),
              new BorderSide(window, Qt::LeftEdge), new BorderSide(window, Qt::RightEdge)},
      m_margins(kBorder, kBorder + CaptionBar::HeightFor(window), kBorder, kBorder)
{
    // Alone: Qt would take the hints for the buttons of a frame as a request
    // for its own frame.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
    window->installEventFilter(this);
    Place();
}

void ClientFrame::Place()
{
    const int width = m_window->width();
    const int height = m_window->height();
    m_edges[0]->setGeometry(0, 0, width, kBorder);
    m_edges[1]->setGeometry(0, height - kBorder, width, kBorder);
    m_edges[2]->setGeometry(0, kBorder, kBorder, height - 2 * kBorder);
    m_edges[3]->setGeometry(width - kBorder, kBorder, kBorder, height - 2 * kBorder);
    m_caption->setGeometry(kBorder, kBorder, width - 2 * kBorder, m_margins.top() - kBorder);
}

bool ClientFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize) {
            Place();
            // A compositor may not hold a resize to the window's minimum
            // size (weston 14 does not): the window takes its minimum back.
            const QSize minimum = m_window->minimumSize();
            if (m_window->width() < minimum.width() || m_window->height() < minimum.height()) {
                QTimer::singleShot(0, m_window, [window = m_window] {
                    window->resize(window->size().expandedTo(window->minimumSize()));
                });
            }
        } else if (event->type() == QEvent::WindowStateChange &&
                   (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            // Given back once the state change is through.
            QTimer::singleShot(0, m_window, [window = m_window] {
                window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
