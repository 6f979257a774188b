// The video view: a native child window of its own that the video surface
// draws into. It never paints or erases itself.
#pragma once

#include <QWidget>

#include "platform/Control.h"

class TavrixStaticWindow : public QWidget {
    Q_OBJECT

public:
    explicit TavrixStaticWindow(QWidget* parent);
    // No paint engine: only the video surface puts pixels here.
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The control object bound to the video view's window.
class TavrixStatic : public platform::Static {
public:
    TavrixStaticWindow* Window() const { return qobject_cast<TavrixStaticWindow*>(Widget()); }
};
