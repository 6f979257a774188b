// The automation object attached to the player window.
#pragma once

class CTavrixVideoPlayerDlg;

class CTavrixVideoPlayerDlgAutoProxy {
public:
    CTavrixVideoPlayerDlg* m_pDialog = nullptr;
};
