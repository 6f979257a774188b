// Video surface and audio device: filled in with the OpenGL surface.
#include "player/TavrixVideoPlayerDlg.h"

void CTavrixVideoPlayerDlg::CreateVideoOutput() {}
void CTavrixVideoPlayerDlg::ReleaseVideoOutput() {}
void CTavrixVideoPlayerDlg::OpenAudioDevice() {}
void CTavrixVideoPlayerDlg::ReleaseAudioDevice() {}
void CTavrixVideoPlayerDlg::RenderFrame() {}
