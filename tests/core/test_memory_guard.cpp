// The memory guard through the player: each reading and what it leaves in
// the flag and the status line.
#include <optional>

#include "media/MemoryThreshold.h"
#include "player/TimerIds.h"
#include "tests/core/PlayerFixture.h"

namespace {

// Checks low-memory handling at three levels: the dialog's reaction to a reading, the threshold
// arithmetic, and the parsing that yields the numbers. MemoryGuardTest installs its own query,
// runs the memory tick by hand, then looks at the flag, the status line and the last result.
// MemInfoTest feeds text straight to ParseMemInfo, and the last case asks the real system. The
// messages here are compared whole, final newline included.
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

// PlayerFixture already is a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class MemoryGuardTest : public testsupport::PlayerFixture, public ::testing::WithParamInterface<Reading> {};

TEST_P(MemoryGuardTest, FlagAndReportFollowTheReading)
{
    const Reading r = GetParam();
    // The lambda copies r, so the installed query does not depend on this local staying alive.
    platform::SetMemoryStatusQuery([r](platform::MemoryStatus& status) {
        status.totalPhys = r.total;
        status.availPhys = r.available;
        return r.ok;
    });
    // Starts from a true result and a known text: a silent reading must leave both, a reporting
    // one must replace both.
    dlg->SetStatus(u"Playing.\n", true);
    dlg->m_bLowMemory = r.flagBefore;

    dlg->OnTimer(TIMER_MEMORY_CHECK);

    EXPECT_EQ(dlg->m_bLowMemory, r.flagAfter);
    if (r.message) {
        EXPECT_EQ(Status(), QString::fromUtf16(r.message));
        EXPECT_FALSE(dlg->GetLastResult());
    } else {
        EXPECT_EQ(Status(), "Playing.\n");
        EXPECT_TRUE(dlg->GetLastResult());
    }
}

// A total of 1999 gives 1999 / 100 = 19, times 10 = 190, so 190 is low and 191 is not. Dividing
// first also keeps UINT64_MAX from wrapping. FailedQueryKeepsAClearFlag offers 0 of 1000, which
// would count as low, so the failed return has to win over the numbers.
INSTANTIATE_TEST_SUITE_P(
    Readings, MemoryGuardTest,
    ::testing::Values(Reading{"EqualToThresholdIsLow", true, 1000, 100, false, true, kLow},
                      Reading{"OneByteAboveClears", true, 1000, 101, true, false, nullptr},
                      Reading{"ThresholdTruncatesFirst", true, 1999, 190, false, true, kLow},
                      Reading{"AboveTruncatedThreshold", true, 1999, 191, true, false, nullptr},
                      Reading{"ZeroTotalKeepsTheFlag", true, 0, 0, true, true, kZero},
                      Reading{"ZeroTotalKeepsAClearFlag", true, 0, 0, false, false, kZero},
                      Reading{"FailedQueryKeepsTheFlag", false, 0, 0, true, true, kFailed},
                      Reading{"FailedQueryKeepsAClearFlag", false, 1000, 0, false, false, kFailed},
                      Reading{"HugeTotalsDoNotOverflow", true, UINT64_MAX, UINT64_MAX / 100 * 10, false, true, kLow}),
    [](const auto& info) { return std::string(info.param.name); });

// Evaluated while compiling, so both functions must stay constexpr.
TEST(MemoryThreshold, IsATenthOfTheTruncatedHundredth)
{
    static_assert(LowMemoryThreshold(1999) == 190);
    static_assert(LowMemoryThreshold(0) == 0);
    static_assert(LowMemoryThreshold(99) == 0);
    static_assert(IsMemoryLow(1000, 100) && !IsMemoryLow(1000, 101));
    SUCCEED();
}

struct MemInfoCase {
    const char* name;
    const char* text;
    std::optional<std::pair<uint64_t, uint64_t>> expected;
    friend void PrintTo(const MemInfoCase& c, std::ostream* os) { *os << c.name; }
};

class MemInfoTest : public ::testing::TestWithParam<MemInfoCase> {};

TEST_P(MemInfoTest, ReadsTotalAndAvailableInBytes)
{
    const MemInfoCase c = GetParam();
    platform::MemoryStatus status;
    // A marker that shows whether a failed parse wrote to the record.
    status.totalPhys = 7;
    const bool ok = platform::ParseMemInfo(c.text, status);
    // Ends the test on a mismatch, so expected is dereferenced below only when it holds a pair.
    ASSERT_EQ(ok, c.expected.has_value());
    if (ok) {
        EXPECT_EQ(status.totalPhys, c.expected->first);
        EXPECT_EQ(status.availPhys, c.expected->second);
    } else {
        EXPECT_EQ(status.totalPhys, 7u) << "a failed reading leaves the record";
    }
}

// MemFree does not stand in for a missing MemAvailable. The Overflow number still fits in 64 bits;
// it is the step from kB to bytes, times 1024, that does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, MemInfoTest,
    ::testing::Values(
        MemInfoCase{"Typical",
                    "MemTotal:       24576000 kB\nMemFree:         1000 kB\nMemAvailable:   12288000 kB\n",
                    std::pair<uint64_t, uint64_t>{24576000ull * 1024, 12288000ull * 1024}},
        MemInfoCase{"NoAvailableLine", "MemTotal: 100 kB\nMemFree: 50 kB\n", std::nullopt},
        MemInfoCase{"PrefixIsNotTheKey", "MemTotalX: 5 kB\nMemTotal: 8 kB\nMemAvailable: 4 kB",
                    std::pair<uint64_t, uint64_t>{8192, 4096}},
        MemInfoCase{"GarbageNumber", "MemTotal: lots kB\nMemAvailable: 4 kB\n", std::nullopt},
        MemInfoCase{"Overflow", "MemTotal: 18446744073709551615 kB\nMemAvailable: 4 kB\n", std::nullopt},
        MemInfoCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemMemoryStatus, ReadsThisMachine)
{
    platform::MemoryStatus status;
    ASSERT_TRUE(platform::QuerySystemMemoryStatus(status));
    EXPECT_GT(status.totalPhys, 0u);
    EXPECT_LE(status.availPhys, status.totalPhys);
}

}  // namespace
