// The frame that a top-level window draws itself where the windowing system
// leaves the frame to the window: a caption along the top (CaptionBar) and a
// border around, by which the user resizes the window. Moving and resizing
// are the compositor's, asked for as the user starts dragging. The window is
// never maximised: a maximised or full-screen state that the compositor gives
// it (GNOME's, to a window nearly as large as the screen) is given back at
// once.
//
// On Wayland a window's frame is the client's unless the compositor offers
// to draw it, and Qt draws one of its own there, whose title bar offers a
// maximise button whatever the window's flags say (and under which Qt 6.8
// draws native child windows out of place). A window with this frame is
// frameless to Qt.
#pragma once

#include <QMargins>
#include <QObject>

class QWidget;

namespace platform {

class CaptionBar;

class ClientFrame : public QObject {
public:
    // Whether the platform Qt runs on leaves window frames to the client.
    static bool Needed();

    // Makes the window (a top-level whose native window is not made yet)
    // frameless to Qt and gives it this frame, which follows its size.
    explicit ClientFrame(QWidget* window);

    // The frame's widths around the client area.
    QMargins Margins() const { return m_margins; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QWidget* m_window;
    CaptionBar* m_caption;
    QWidget* m_edges[4];  // top, bottom, left, right
    QMargins m_margins;
};

}  // namespace platform
