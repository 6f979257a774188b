// Running the real player window modally inside a test, as the application
// runs it.
#pragma once

#include <functional>

#include "player/TavrixVideoPlayerDlg.h"

namespace testsupport {

// Runs the player window modally and calls body inside its modal loop once
// the video view is on screen. Cancel (the teardown) ends the window
// afterwards.
void RunPlayerWindow(CTavrixVideoPlayerDlg& dialog, const std::function<void()>& body);

}  // namespace testsupport
