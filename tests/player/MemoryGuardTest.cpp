// The memory guard through the player: each reading and what it leaves in
// the flag and the status line, from either state of the flag.
#include <string>

#include "player/TimerIds.h"
#include "tests/support/MemoryThresholdCases.h"
#include "tests/support/PlayerFixture.h"

namespace {

using testsupport::MemoryThresholdCase;

const QString kPlaying = QStringLiteral("Playing.\n");

class MemoryGuardTest : public testsupport::PlayerFixture {
protected:
    // One tick of the memory timer with the reading, the flag as given and
    // "Playing." in the status line before it.
    void Tick(bool ok, uint64_t total, uint64_t available, bool flagBefore)
    {
        platform::SetMemoryStatusQuery([=](platform::MemoryStatus& status) {
            status.totalBytes = total;
            status.availableBytes = available;
            return ok;
        });
        dlg->SetStatus(u"Playing.\n", true);
        rec->m_bLowMemory = flagBefore;
        dlg->OnTimer(TIMER_MEMORY_CHECK);
    }
};

// A reading at or below the threshold sets the flag and warns; one byte
// above it clears the flag and leaves the status line alone.
class ThresholdReadingTest : public MemoryGuardTest, public ::testing::WithParamInterface<MemoryThresholdCase> {};

TEST_P(ThresholdReadingTest, SetsTheFlagAtOrBelowTheThresholdAndClearsItAbove)
{
    const MemoryThresholdCase c = GetParam();
    for (const bool flagBefore : {false, true}) {
        for (const bool atThreshold : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << (atThreshold ? "at the threshold" : "one byte above") << ", flag before " << flagBefore);
            Tick(true, c.totalBytes, c.thresholdBytes + (atThreshold ? 0 : 1), flagBefore);
            EXPECT_EQ(rec->m_bLowMemory, atThreshold);
            if (atThreshold) {
                EXPECT_EQ(Status(), QStringLiteral("Available less than 10 % of total memory - processing "
                                                   "(decoding) will be stopped.\n"));
                EXPECT_FALSE(dlg->GetLastResult());
            } else {
                EXPECT_EQ(Status(), kPlaying);
                EXPECT_TRUE(dlg->GetLastResult());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Totals, ThresholdReadingTest, ::testing::ValuesIn(testsupport::kMemoryThresholdCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reading that gives no verdict reports its failure and keeps the flag,
// whatever figures it left behind: plenty would clear a set flag, nothing
// would set a clear one.
struct UnusableReading {
    const char* name;
    bool ok;
    uint64_t total;
    uint64_t available;
    const char16_t* report;
    friend void PrintTo(const UnusableReading& r, std::ostream* os) { *os << r.name; }
};

class UnusableReadingTest : public MemoryGuardTest, public ::testing::WithParamInterface<UnusableReading> {};

TEST_P(UnusableReadingTest, ReportsAndKeepsTheFlag)
{
    const UnusableReading r = GetParam();
    for (const bool flagBefore : {false, true}) {
        SCOPED_TRACE(testing::Message() << "flag before " << flagBefore);
        Tick(r.ok, r.total, r.available, flagBefore);
        EXPECT_EQ(rec->m_bLowMemory, flagBefore);
        EXPECT_EQ(Status(), QString::fromUtf16(r.report));
        EXPECT_FALSE(dlg->GetLastResult());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, UnusableReadingTest,
    ::testing::Values(UnusableReading{"ZeroTotal", true, 0, 0,
                                      u"Failed to retrieve memory status: installed zero bytes of memory.\n"},
                      UnusableReading{"FailedWithPlentyLeft", false, 1000, 900, u"Failed to retrieve memory status.\n"},
                      UnusableReading{"FailedWithNothingLeft", false, 1000, 0, u"Failed to retrieve memory status.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
