#include "platform/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {
CWinApp* g_pApp = nullptr;
}

CWinApp::CWinApp() { g_pApp = this; }

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

bool CWinApp::InitInstance()
{
    m_name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QCoreApplication::setApplicationName(m_name);
    return true;
}

int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run() { return QCoreApplication::exec(); }

void CWinApp::SetRegistryKey(const QString& key) { QCoreApplication::setOrganizationName(key); }

void CWinApp::ParseCommandLine(CCommandLineInfo& commandLineInfo) const
{
    commandLineInfo = platform::ParseCommandLine(m_arguments);
}

int CWinApp::Start()
{
    if (InitInstance())
        Run();
    return ExitInstance();
}

CWinApp* AfxGetApp() { return g_pApp; }

void AfxMessageBox(const QString& text)
{
    const CWinApp* app = AfxGetApp();
    QMessageBox box(QMessageBox::Warning, app ? app->ApplicationName() : QString(), text, QMessageBox::Ok);
    box.exec();
}

namespace platform {

int RunApplication(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Only the end of the modal run or an automation client ends the program.
    application.setQuitOnLastWindowClosed(false);
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    // Qt has taken its own options out of argv by now.
    app->SetArguments({argv + 1, argv + argc});
    return app->Start();
}

}  // namespace platform
