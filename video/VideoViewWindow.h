// The window the video surface draws into: a native child window of its own,
// made for OpenGL from the start. It never paints or erases itself.
#pragma once

#include <QWidget>

namespace video {

class VideoViewWindow : public QWidget {
    Q_OBJECT

public:
    explicit VideoViewWindow(QWidget* parent);
    // No paint engine: only the video surface puts pixels here.
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace video
