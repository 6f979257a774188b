// The framework side of the application object: the application's name,
// the command line, the main window, and the start-up sequence that runs
// InitInstance and ExitInstance around the Qt application.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/CommandLineInfo.h"

namespace platform {
class Dialog;
}

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Names the application after its executable (file name without its
    // extension). Returns true.
    virtual bool InitInstance();
    // The program's exit status: 0, the framework sets none of its own.
    virtual int ExitInstance();
    // Runs the application's own event loop; only reached when InitInstance
    // returned true.
    virtual int Run();

    // The organisation the application's settings would be kept under. The
    // program keeps none.
    void SetRegistryKey(const QString& key);
    void ParseCommandLine(CCommandLineInfo& commandLineInfo) const;

    QString m_pszAppName;
    std::vector<std::string> m_lpCmdLine;  // the arguments after the program's name
    platform::Dialog* m_pMainWnd = nullptr;
};

// The one application object, or null.
CWinApp* AfxGetApp();

// A warning box with an OK button, captioned with the application's name.
void AfxMessageBox(const QString& text);

// The program's start-up: builds the Qt application, hands the arguments to
// the application object, runs InitInstance (and Run if it returned true)
// and returns ExitInstance's result.
int AfxWinMain(int argc, char** argv);
