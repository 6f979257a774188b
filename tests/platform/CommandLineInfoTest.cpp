// The start-up switch table: which start each command line asks for.
#include <gtest/gtest.h>

#include "platform/CommandLineInfo.h"

namespace {

using platform::ParseCommandLine;

// Runs ParseCommandLine over a table of argument lists and compares five fields of the
// CCommandLineInfo it returns with the row's expectations. Each row is a Case, handed by gtest to
// the one parameterised test body, and PrintTo shows its arguments when a row fails. The rows
// share no state, so their order only affects their numbering.
struct Case {
    std::vector<std::string> arguments;
    bool embedded;
    bool automated;
    ShellCommand command;
    bool perUser;
    std::string fileName;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case; without
// it a failure would show the raw bytes of the struct. The quotes make an empty argument visible
// as ''.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << "[";
    for (const auto& argument : c.arguments)
        *out << " '" << argument << "'";
    *out << " ]";
}

class ParseCommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCommandLineTest, GivesTheStartTheSwitchesAskFor)
{
    const Case& c = GetParam();
    const CCommandLineInfo info = ParseCommandLine(c.arguments);
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated, c.automated);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_bRegisterPerUser, c.perUser);
    // The file name is independent of the command: "clip.mp4" followed by "/Register" gives
    // AppRegister and still keeps "clip.mp4".
    EXPECT_EQ(info.m_strFileName, c.fileName);
}

constexpr auto kNew = ShellCommand::FileNew;
constexpr auto kOpen = ShellCommand::FileOpen;
constexpr auto kRegister = ShellCommand::AppRegister;
constexpr auto kUnregister = ShellCommand::AppUnregister;

// Rows are positional, in the field order of Case, so the two neighbouring flags are easily
// swapped unnoticed. No name generator is passed, so tests are named by row index and a row
// inserted in the middle renumbers those after it. Switches match in any letter case after either
// "/" or "-", while "--Register" leaves "-Register", which matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Switches, ParseCommandLineTest,
    ::testing::Values(
        // arguments                                  embedded automated command   perUser file
        Case{{}, false, false, kNew, false, ""}, Case{{"/Embedding"}, true, false, kNew, false, ""},
        Case{{"-embedding"}, true, false, kNew, false, ""}, Case{{"/EMBEDDING"}, true, false, kNew, false, ""},
        Case{{"-Automation"}, false, true, kNew, false, ""}, Case{{"/Register"}, false, false, kRegister, false, ""},
        Case{{"-regserver"}, false, false, kRegister, false, ""},
        Case{{"/RegisterPerUser"}, false, false, kRegister, true, ""},
        Case{{"/regserverperuser"}, false, false, kRegister, true, ""},
        Case{{"/Unregister"}, false, false, kUnregister, false, ""},
        Case{{"-Unregserver"}, false, false, kUnregister, false, ""},
        Case{{"/UnregisterPerUser"}, false, false, kUnregister, true, ""},
        Case{{"-UnregserverPerUser"}, false, false, kUnregister, true, ""},
        // The last shell command wins; the flags only turn on.
        Case{{"/Unregister", "/Register"}, false, false, kRegister, false, ""},
        Case{{"/Register", "/Unregister"}, false, false, kUnregister, false, ""},
        Case{{"/Embedding", "/Unregister"}, true, false, kUnregister, false, ""},
        Case{{"/Embedding", "/Automation", "/Embedding"}, true, true, kNew, false, ""},
        // A switch only matches whole.
        Case{{"/Registered"}, false, false, kNew, false, ""}, Case{{"/Reg"}, false, false, kNew, false, ""},
        Case{{"Register"}, false, false, kOpen, false, "Register"}, Case{{"--Register"}, false, false, kNew, false, ""},
        // Unknown switches, the framework's own and bare marks: normal starts.
        Case{{"/p"}, false, false, kNew, false, ""}, Case{{"/dde"}, false, false, kNew, false, ""},
        Case{{"/RestartByRestartManager:0123"}, false, false, kNew, false, ""},
        Case{{"-"}, false, false, kNew, false, ""}, Case{{"/"}, false, false, kNew, false, ""},
        Case{{""}, false, false, kNew, false, ""},
        // A plain path is a parameter; an absolute one is another switch.
        Case{{"clip.mp4"}, false, false, kOpen, false, "clip.mp4"},
        Case{{"clip.mp4", "other.mkv"}, false, false, kOpen, false, "clip.mp4"},
        Case{{"/home/me/clip.mp4"}, false, false, kNew, false, ""},
        Case{{"clip.mp4", "/Register"}, false, false, kRegister, false, "clip.mp4"}));

}  // namespace
