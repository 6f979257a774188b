// The application object: prepares the automation layer, reads the start-up
// switches, writes or removes the automation registration, and runs the
// player dialog as the main window.
#pragma once

#include "platform/Application.h"

class CTavrixVideoPlayerApp : public CWinApp {
public:
    // Names the desktop entry the player's windows belong to.
    CTavrixVideoPlayerApp();

    // Always false: the modal run of the dialog is the program's only loop.
    bool InitInstance() override;
    // Disconnects the automation layer from the bus.
    int ExitInstance() override;
};
