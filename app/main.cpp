#include <QApplication>

#include "player/TavrixVideoPlayerDlg.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    CTavrixVideoPlayerDlg dialog;
    dialog.DoModal();
    return 0;
}
