#include "platform/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/DisplayProbe.h"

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
    // Wayland's app_id is the desktop file's name; Qt's X11 windows take the
    // application's name as the class of their WM_CLASS (the instance stays
    // the executable's name). Captions use m_name.
    QGuiApplication::setDesktopFileName(m_appId);
    QCoreApplication::setApplicationName(m_appId.isEmpty() ? m_name : m_appId);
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
    const QString caption = app ? app->ApplicationName() : QString();
    // Without a display (a start that needs no window) the report goes to
    // standard error instead.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok);
    box.exec();
}

namespace platform {
namespace {

const char* ProgramName(char** argv)
{
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

// What the program says when it has no display for its window, in place of
// Qt's own ending.
void ReportNoDisplay(const char* program, const DisplayEnvironment& environment)
{
    std::fprintf(stderr,
                 "%s: no display for the player's window (tried %s; DISPLAY=%s, WAYLAND_DISPLAY=%s).\n"
                 "Start it in a graphical session. The switches /Register and /Unregister need no display.\n",
                 program, PlatformsToTry(environment).c_str(),
                 environment.x11Display.empty() ? "(unset)" : environment.x11Display.c_str(),
                 environment.waylandDisplay.empty() ? "(unset)" : environment.waylandDisplay.c_str());
}

// Qt's command-line options that choose the display: -platform and -display.
DisplayEnvironment DisplayEnvironmentOf(int argc, char** argv)
{
    DisplayEnvironment environment = CurrentDisplayEnvironment();
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-platform" || option == "--platform")
            environment.qpaPlatform = argv[i + 1];
        else if (option == "-display" || option == "--display")
            environment.x11Display = argv[i + 1];
    }
    return environment;
}

// While the Qt application starts: Qt ends the process with a fatal message
// when its platform cannot start after all; report it as no display.
const char* g_startingProgram = nullptr;
const DisplayEnvironment* g_startingEnvironment = nullptr;
QtMessageHandler g_qtHandler = nullptr;

void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg && g_startingProgram) {
        ReportNoDisplay(g_startingProgram, *g_startingEnvironment);
        std::fflush(stderr);
        _exit(1);
    }
    if (g_qtHandler)
        g_qtHandler(type, context, message);
}

}  // namespace

int RunApplication(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    const DisplayEnvironment environment = DisplayEnvironmentOf(argc, argv);
    std::unique_ptr<QCoreApplication> application;
    auto probe = std::make_unique<HeldX11Connection>();
    if (CanOpenDisplay(environment, probe.get())) {
        g_startingProgram = ProgramName(argv);
        g_startingEnvironment = &environment;
        g_qtHandler = qInstallMessageHandler(&StartUpMessages);
        auto gui = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(g_qtHandler);
        g_startingProgram = nullptr;
        probe.reset();  // Qt holds a connection of its own now
        // Only the end of the modal run or an automation client ends the program.
        gui->setQuitOnLastWindowClosed(false);
        application = std::move(gui);
    } else if (RegistersOnly(ParseCommandLine({argv + 1, argv + argc}))) {
        // The registration switches need no window: they run without Qt's GUI.
        application = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        ReportNoDisplay(ProgramName(argv), environment);
        return 1;
    }
    // Qt has taken its own options out of argv by now.
    app->SetArguments({argv + 1, argv + argc});
    return app->Start();
}

}  // namespace platform
