// The control object bound to the video view's window.
#pragma once

#include "platform/Control.h"
#include "video/VideoViewWindow.h"

class TavrixStatic : public platform::Static {
public:
    video::VideoViewWindow* Window() const { return qobject_cast<video::VideoViewWindow*>(Widget()); }
};
