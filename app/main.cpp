// The program's entry point and its one application object.
#include "app/TavrixVideoPlayer.h"

CTavrixVideoPlayerApp theApp;

int main(int argc, char** argv) { return platform::RunApplication(argc, argv); }
