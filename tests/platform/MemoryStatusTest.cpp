// Reading the machine's memory from the text of /proc/meminfo.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/MemoryStatus.h"

namespace {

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
    status.totalPhys = 7;
    const bool ok = platform::ParseMemInfo(c.text, status);
    ASSERT_EQ(ok, c.expected.has_value());
    if (ok) {
        EXPECT_EQ(status.totalPhys, c.expected->first);
        EXPECT_EQ(status.availPhys, c.expected->second);
    } else {
        EXPECT_EQ(status.totalPhys, 7u) << "a failed reading leaves the record";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MemInfoTest,
    ::testing::Values(
        MemInfoCase{"Typical", "MemTotal:       24576000 kB\nMemFree:         1000 kB\nMemAvailable:   12288000 kB\n",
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
