// The start-up switches: what the command line asks the program to do.
// Pure code, so that the switch table can be tested without Qt.
#pragma once

#include <string>
#include <vector>

// The shell commands the start-up cares about, with MFC's values, so that a
// logged value reads the same as on Windows.
enum class ShellCommand {
    FileNew = 0,
    FileOpen = 1,
    AppRegister = 6,
    AppUnregister = 7,
};

struct CCommandLineInfo {
    bool m_bRunEmbedded = false;      // Embedding: started by an automation client
    bool m_bRunAutomated = false;     // Automation: the same
    bool m_bRegisterPerUser = false;  // read by nothing; kept for the record
    ShellCommand m_nShellCommand = ShellCommand::FileNew;
    std::string m_strFileName;  // the first parameter; never opened
};

namespace platform {

// Reads the arguments after the program's name in turn. An argument that
// begins with '/' or '-' is a switch, matched without that character and
// case-insensitively; a later shell command overrides an earlier one and
// the embedded and automated flags only ever turn on. Anything else is a
// normal start.
CCommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);

// True when the start only writes or removes the registration and ends: a
// registration switch without an automation start, which comes first.
bool RegistersOnly(const CCommandLineInfo& info);

}  // namespace platform
