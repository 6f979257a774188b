// The application object and the start-up around it, over Qt's
// QApplication.
//
//   name here          what it is
//   CWinApp            the application object: its name, its arguments, the main window, and the
//                      start-up (InitInstance, then the modal run, then ExitInstance)
//   AfxGetApp          the one application object
//   AfxMessageBox      a modal warning box with an OK button (QMessageBox)
//   SetRegistryKey     the organisation Qt keeps settings under (the player keeps none)
//   SetAppID           the id the desktop knows the program's windows by (Wayland's app_id, the
//                      class of X11's WM_CLASS): the name of its desktop entry
//   ParseCommandLine   the start-up switches (CommandLineInfo.h)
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
    // extension), and gives its windows the id SetAppID set. Returns true.
    virtual bool InitInstance();
    // The program's exit status: 0, the start-up sets none of its own.
    virtual int ExitInstance();
    // Runs Qt's event loop; only reached when InitInstance returned true.
    virtual int Run();

    // The organisation the application's settings would be kept under. The
    // program keeps none.
    void SetRegistryKey(const QString& key);
    // The desktop entry's id (its file name without ".desktop"), for the
    // windows that InitInstance and later make. Captions keep the
    // application's name.
    void SetAppID(const QString& appId) { m_appId = appId; }
    void ParseCommandLine(CCommandLineInfo& commandLineInfo) const;

    // The name InitInstance gave the application.
    QString ApplicationName() const { return m_name; }
    // The arguments after the program's name.
    const std::vector<std::string>& Arguments() const { return m_arguments; }
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }

    // Runs the start-up: InitInstance, Run if it returned true, and
    // ExitInstance, whose answer it returns.
    int Start();

    platform::Dialog* m_pMainWnd = nullptr;

private:
    QString m_name;
    QString m_appId;
    std::vector<std::string> m_arguments;
};

// The one application object, or null.
CWinApp* AfxGetApp();

// A warning box with an OK button, captioned with the application's name.
void AfxMessageBox(const QString& text);

namespace platform {

// Makes the Qt application (which takes Qt's own options out of the
// arguments), hands the one application object the remaining arguments and
// runs its start-up; returns the program's exit status.
int RunApplication(int argc, char** argv);

}  // namespace platform
