// The memory guard through the player: each reading and what it leaves in
// the flag and the status line.
#include "player/TimerIds.h"
#include "tests/support/PlayerFixture.h"

namespace {

constexpr char16_t kLow[] = u"Available less than 10 % of total memory - processing (decoding) will be stopped.\n";
constexpr char16_t kZero[] = u"Failed to retrieve memory status: installed zero bytes of memory.\n";
constexpr char16_t kFailed[] = u"Failed to retrieve memory status.\n";

struct Reading {
    const char* name;
    bool ok;
    uint64_t total;
    uint64_t available;
    bool flagBefore;
    bool flagAfter;
    const char16_t* message;  // null: the status line and result stay
    friend void PrintTo(const Reading& r, std::ostream* os) { *os << r.name; }
};

class MemoryGuardTest : public testsupport::PlayerFixture, public ::testing::WithParamInterface<Reading> {};

TEST_P(MemoryGuardTest, FlagAndReportFollowTheReading)
{
    const Reading r = GetParam();
    platform::SetMemoryStatusQuery([r](platform::MemoryStatus& status) {
        status.totalBytes = r.total;
        status.availableBytes = r.available;
        return r.ok;
    });
    dlg->SetStatus(u"Playing.\n", true);
    rec->m_bLowMemory = r.flagBefore;

    dlg->OnTimer(TIMER_MEMORY_CHECK);

    EXPECT_EQ(rec->m_bLowMemory, r.flagAfter);
    if (r.message) {
        EXPECT_EQ(Status(), QString::fromUtf16(r.message));
        EXPECT_FALSE(dlg->GetLastResult());
    } else {
        EXPECT_EQ(Status(), "Playing.\n");
        EXPECT_TRUE(dlg->GetLastResult());
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, MemoryGuardTest,
                         ::testing::Values(Reading{"EqualToThresholdIsLow", true, 1000, 100, false, true, kLow},
                                           Reading{"OneByteAboveClears", true, 1000, 101, true, false, nullptr},
                                           Reading{"ThresholdTruncatesFirst", true, 1999, 190, false, true, kLow},
                                           Reading{"AboveTruncatedThreshold", true, 1999, 191, true, false, nullptr},
                                           Reading{"ZeroTotalKeepsTheFlag", true, 0, 0, true, true, kZero},
                                           Reading{"ZeroTotalKeepsAClearFlag", true, 0, 0, false, false, kZero},
                                           // A failed reading keeps the flag whatever figures it left behind:
                                           // plenty here would clear a set flag, nothing would set a clear one.
                                           Reading{"FailedQueryKeepsTheFlag", false, 1000, 900, true, true, kFailed},
                                           Reading{"FailedQueryKeepsAClearFlag", false, 1000, 0, false, false, kFailed},
                                           Reading{"HugeTotalsDoNotOverflow", true, UINT64_MAX, UINT64_MAX / 100 * 10,
                                                   false, true, kLow}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
