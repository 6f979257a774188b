/*
 * Turns the argument list into one record by looking up each switch in a constant table, whose
 * entries each hold a small function that writes to the record. ParseCommandLine applies them in
 * argument order and chooses between FileNew and FileOpen only after the last one. RegistersOnly
 * works on the finished record.
 */
#include "platform/CommandLineInfo.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

struct SwitchEntry {
    const char* name;  // lower case
    void (*apply)(CCommandLineInfo&);
};

// The flag is set but not cleared: "/registerperuser /unregister" ends as AppUnregister with the
// per-user flag still true.
void RegisterCommand(CCommandLineInfo& info, ShellCommand command, bool perUser)
{
    info.m_nShellCommand = command;
    if (perUser)
        info.m_bRegisterPerUser = true;
}

// The lookup compares exactly with a lowered name, so a capital here would never match. Keep the
// size equal to the rows: a spare entry would have a null name, which the comparison cannot take.
const std::array<SwitchEntry, 10> kSwitches = {{
    {"embedding", [](CCommandLineInfo& info) { info.m_bRunEmbedded = true; }},
    {"automation", [](CCommandLineInfo& info) { info.m_bRunAutomated = true; }},
    {"register", [](CCommandLineInfo& info) { RegisterCommand(info, ShellCommand::AppRegister, false); }},
    {"regserver", [](CCommandLineInfo& info) { RegisterCommand(info, ShellCommand::AppRegister, false); }},
    {"registerperuser", [](CCommandLineInfo& info) { RegisterCommand(info, ShellCommand::AppRegister, true); }},
    {"regserverperuser", [](CCommandLineInfo& info) { RegisterCommand(info, ShellCommand::AppRegister, true); }},
    {"unregister", [](CCommandLineInfo& info) { RegisterCommand(info, ShellCommand::AppUnregister, false); }},
    {"unregserver", [](CCommandLineInfo& info) { RegisterCommand(info, ShellCommand::AppUnregister, false); }},
    {"unregisterperuser", [](CCommandLineInfo& info) { RegisterCommand(info, ShellCommand::AppUnregister, true); }},
    {"unregserverperuser", [](CCommandLineInfo& info) { RegisterCommand(info, ShellCommand::AppUnregister, true); }},
}};

// Changes only A to Z, whatever the locale; the bytes of UTF-8 letters pass through unchanged.
std::string AsciiLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

}  // namespace

CCommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments)
{
    CCommandLineInfo info;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && (argument[0] == '/' || argument[0] == '-')) {
            // Drops one character only, so "--register" becomes "-register" and matches nothing.
            const std::string name = AsciiLower(argument.substr(1));
            const auto entry =
                std::find_if(kSwitches.begin(), kSwitches.end(), [&](const SwitchEntry& e) { return name == e.name; });
            if (entry != kSwitches.end())
                entry->apply(info);
            // Any other switch (print, DDE, a restart token, or an absolute
            // path) changes nothing: the start stays a normal one.
        } else if (info.m_strFileName.empty()) {
            // An empty argument also lands here and leaves the place free for the next one.
            info.m_strFileName = argument;
        }
    }
    // Waiting until here lets a registration command stand beside a file name, in either order.
    if (info.m_nShellCommand == ShellCommand::FileNew && !info.m_strFileName.empty())
        info.m_nShellCommand = ShellCommand::FileOpen;
    return info;
}

bool RegistersOnly(const CCommandLineInfo& info)
{
    const bool registration =
        info.m_nShellCommand == ShellCommand::AppRegister || info.m_nShellCommand == ShellCommand::AppUnregister;
    // Either flag is enough for false, wherever its switch stood.
    return registration && !info.m_bRunEmbedded && !info.m_bRunAutomated;
}

}  // namespace platform
