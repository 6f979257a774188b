// Reading the memory the process may use: /proc/meminfo, within the limits
// of the process's control group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/MemoryStatus.h"

namespace {

using Figures = std::optional<std::pair<uint64_t, uint64_t>>;  // total, available; none for a failed reading

// Checks memory readings at three levels: the parser on plain text, the query on the running
// machine, and the same kind of query below a temporary root that imitates /proc and the cgroup
// files. For the last, a case's files are appended to those of Machine, written out by Stand and
// read back by QueryMemoryStatusBelow. Both tables fill the record with this value first and
// finish in ExpectReading, so a failed reading that wrote anything shows; no case expects 7 as a
// real figure.
constexpr uint64_t kUntouched = 7;

// A reading into a record that held kUntouched: the figures it should give,
// or a failure that leaves the record as it was.
void ExpectReading(bool ok, const platform::MemoryStatus& status, const Figures& expected)
{
    // Must be fatal: were ok true with no expected figures, the lines below would dereference an
    // empty optional.
    ASSERT_EQ(ok, expected.has_value());
    EXPECT_EQ(status.totalBytes, ok ? expected->first : kUntouched);
    EXPECT_EQ(status.availableBytes, ok ? expected->second : kUntouched);
}

// The name serves both as the printed parameter and as the test's suffix, so it must be unique and
// made of letters and digits only.
struct MemInfoCase {
    const char* name;
    const char* text;
    Figures expected;
    friend void PrintTo(const MemInfoCase& c, std::ostream* os) { *os << c.name; }
};

class MemInfoTest : public ::testing::TestWithParam<MemInfoCase> {};

TEST_P(MemInfoTest, ReadsTotalAndAvailableInBytes)
{
    const MemInfoCase c = GetParam();
    platform::MemoryStatus status{kUntouched, kUntouched};
    // The record is passed by reference, so ExpectReading sees what the parser wrote, whichever
    // argument is evaluated first.
    ExpectReading(platform::ParseMemInfo(c.text, status), status, c.expected);
}

// Figures are kB times 1024: 8 kB gives 8192. In Overflow the number itself still fits 64 bits,
// being 2^64 - 1, but its product does not, and the reading must fail instead of wrapping. MemFree
// is no substitute for a lacking MemAvailable, and the last line counts even without a newline.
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
    // The real figures differ from run to run, so only their relation can be checked.
    EXPECT_GT(status.totalBytes, 0u);
    EXPECT_LE(status.availableBytes, status.totalBytes);
}

// ---- The query over a fake /proc and cgroup tree --------------------------

// Paths below the fake root, with their text. kUnreadable stands a folder
// where the file is expected, so that opening it for reading fails even for
// root; kGone takes a file of the base tree away.
using Files = std::vector<std::pair<std::string, std::string>>;
const std::string kUnreadable = "<unreadable>";
const std::string kGone = "<gone>";

constexpr uint64_t kGiB = 1024ull * 1024 * 1024;
constexpr uint64_t kMiB = 1024ull * 1024;

// An 8 GiB machine with 6 GiB available, the process in
// /user.slice/app.scope of a cgroup2 hierarchy mounted at /sys/fs/cgroup.
Files Machine()
{
    // 8388608 kB is 8 GiB and 6291456 kB is 6 GiB; kMachineFigures must change with them. In
    // mountinfo the fourth field is the part of the hierarchy that is mounted and the fifth is
    // where, so the ext4 line has to be passed over.
    return {
        {"proc/meminfo", "MemTotal:        8388608 kB\nMemFree:         1000000 kB\nMemAvailable:    6291456 kB\n"},
        {"proc/self/cgroup", "0::/user.slice/app.scope\n"},
        {"proc/self/mountinfo",
         "22 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
         "30 22 0:26 / /sys/fs/cgroup rw,nosuid shared:9 - cgroup2 cgroup2 rw,nsdelegate\n"},
    };
}

// One group's memory files; current and inactive_file in bytes.
Files Group(const std::string& folder, const std::string& max, uint64_t current = 0, uint64_t inactiveFile = 0)
{
    // The newline added to max means kUnreadable or kGone passed here would not be recognised by
    // Stand; cases append a separate entry for the path instead.
    return {
        {folder + "/memory.max", max + "\n"},
        {folder + "/memory.current", std::to_string(current) + "\n"},
        {folder + "/memory.stat",
         "anon 4096\nfile 8192\nactive_file 4096\ninactive_file " + std::to_string(inactiveFile) + "\nslab 0\n"},
    };
}

// Order matters: entries of the right operand come last and therefore override those of the left.
Files operator+(Files a, const Files& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The mount point followed by the group's path, without a leading slash: joined to root_, an
// absolute path would replace it and lead to the real system.
const std::string kApp = "sys/fs/cgroup/user.slice/app.scope";
const std::string kSlice = "sys/fs/cgroup/user.slice";

struct TreeCase {
    const char* name;
    Files files;  // over Machine(); a later entry for a path wins
    Figures expected;
    friend void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }
};

// Expected wherever no group limit applies, and also where the group's files cannot be read or
// understood.
const std::pair<uint64_t, uint64_t> kMachineFigures{8 * kGiB, 6 * kGiB};

class MemoryTreeTest : public ::testing::TestWithParam<TreeCase> {
protected:
    void SetUp() override
    {
        // An array, not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char name[] = "/tmp/tavrix-memory-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void Stand(const Files& files)
    {
        // Overrides are settled before anything is written. Writing in sequence would leave the
        // base file in place for kGone, and kUnreadable could not make a folder where a file
        // already stands.
        std::vector<std::pair<std::string, std::string>> last;
        for (const auto& [path, text] : files) {
            std::erase_if(last, [&](const auto& entry) { return entry.first == path; });
            last.emplace_back(path, text);
        }
        for (const auto& [path, text] : last) {
            const std::filesystem::path full = root_ / path;
            std::filesystem::create_directories(full.parent_path());
            // The temporary stream closes at the end of its statement, so the text is on disk
            // before the query runs.
            if (text == kUnreadable)
                std::filesystem::create_directory(full);
            else if (text != kGone)
                std::ofstream(full) << text;
        }
    }

    std::filesystem::path root_;
};

// Total is the smallest of MemTotal and the limits; available is the smallest of MemAvailable and
// each limited group's headroom, which is limit - (current - inactive_file). With 1024 MiB, 1000
// used and 900 inactive, that is 924 MiB. The two may come from different levels: 1 GiB with 256
// MiB used leaves 768 MiB, but a parent of 2 GiB with 1792 MiB used leaves 256 MiB, giving 1 GiB
// and 256 MiB. Neither subtraction may wrap below zero.
TEST_P(MemoryTreeTest, TakesTheTightestLimitThatApplies)
{
    const TreeCase& c = GetParam();
    Stand(Machine() + c.files);
    platform::MemoryStatus status{kUntouched, kUntouched};
    ExpectReading(platform::QueryMemoryStatusBelow(root_.string(), status), status, c.expected);
}

// One unreadable file of a limited ancestor discards the limits of all levels, even the group's
// own valid 1 GiB, while an unreadable meminfo fails the whole reading. In MountOfASubtree
// /user.slice itself is mounted, so that part is cut from the group's path and app.scope lies
// directly below the mount point. The \\040 is mountinfo's octal escape for a blank.
INSTANTIATE_TEST_SUITE_P(
    Trees, MemoryTreeTest,
    ::testing::Values(
        TreeCase{"NoGroupFiles", {}, kMachineFigures},
        TreeCase{"NoLimitAnywhere", Group(kApp, "max", 3 * kGiB) + Group(kSlice, "max", 3 * kGiB), kMachineFigures},
        TreeCase{"LimitBelowMemTotal", Group(kApp, "1073741824", 512 * kMiB), {{1 * kGiB, 512 * kMiB}}},
        TreeCase{"PageCacheTheKernelDropsFirstIsFree",
                 Group(kApp, "1073741824", 1000 * kMiB, 900 * kMiB),
                 {{1 * kGiB, 924 * kMiB}}},
        TreeCase{"CacheAboveCurrentLeavesTheWholeLimit", Group(kApp, "1073741824", 100, 4096), {{1 * kGiB, 1 * kGiB}}},
        TreeCase{"LimitOnAnAncestorOnly",
                 Group(kApp, "max", 5 * kGiB) + Group(kSlice, "2147483648", 1792 * kMiB),
                 {{2 * kGiB, 256 * kMiB}}},
        TreeCase{"TotalAndAvailableFromDifferentLevels",
                 Group(kApp, "1073741824", 256 * kMiB) + Group(kSlice, "2147483648", 1792 * kMiB),
                 {{1 * kGiB, 256 * kMiB}}},
        TreeCase{"UsageAboveTheLimit", Group(kApp, "1073741824", 1536 * kMiB), {{1 * kGiB, 0}}},
        TreeCase{"LimitAboveMemTotal", Group(kApp, "17179869184", 1 * kGiB), kMachineFigures},
        TreeCase{"HeadroomAboveMemAvailable", Group(kApp, "7516192768", 512 * kMiB), {{7 * kGiB, 6 * kGiB}}},
        TreeCase{"ContainerWhoseMountIsItsLimitedGroup",
                 Group("sys/fs/cgroup", "536870912", 128 * kMiB) + Files{{"proc/self/cgroup", "0::/\n"}},
                 {{512 * kMiB, 384 * kMiB}}},
        TreeCase{"MountOfASubtree",
                 Group("sys/fs/cgroup/app.scope", "1073741824", 0) +
                     Files{{"proc/self/mountinfo", "30 22 0:26 /user.slice /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"}},
                 {{1 * kGiB, 1 * kGiB}}},
        TreeCase{"MountPointWithABlank",
                 Group("run/my cgroup/user.slice", "1073741824", 0) +
                     Files{{"proc/self/mountinfo", "30 22 0:26 / /run/my\\040cgroup rw - cgroup2 cgroup2 rw\n"}},
                 {{1 * kGiB, 1 * kGiB}}},
        TreeCase{"NoMountHoldsTheGroup",
                 Group("sys/fs/cgroup/app.scope", "1073741824", 0) +
                     Files{{"proc/self/mountinfo", "30 22 0:26 /user.slicer /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"}},
                 kMachineFigures},
        TreeCase{
            "OnlyTheOldHierarchy",
            Group("sys/fs/cgroup/memory/app", "1073741824", 0) +
                Files{{"proc/self/cgroup", "4:memory:/app\n1:cpu:/\n"},
                      {"proc/self/mountinfo", "35 31 0:32 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"}},
            kMachineFigures},
        TreeCase{"GroupOutsideTheNamespaceIsNotFollowed",
                 Group("sys/elsewhere", "1073741824", 0) + Group("sys/fs/cgroup", "max") +
                     Files{{"proc/self/cgroup", "0::/../../elsewhere\n"}},
                 kMachineFigures},
        TreeCase{"UnreadableMemoryMax", Group(kApp, "1073741824", 0) + Files{{kApp + "/memory.max", kUnreadable}},
                 kMachineFigures},
        TreeCase{"UnreadableMemoryCurrentOfAnAncestor",
                 Group(kApp, "1073741824", 0) + Group(kSlice, "2147483648", 0) +
                     Files{{kSlice + "/memory.current", kUnreadable}},
                 kMachineFigures},
        TreeCase{"MissingMemoryStat", Group(kApp, "1073741824", 0) + Files{{kApp + "/memory.stat", kGone}},
                 kMachineFigures},
        TreeCase{"GarbageMemoryMax", Group(kApp, "lots", 0), kMachineFigures},
        TreeCase{"UnreadableCgroupList", Group(kApp, "1073741824", 0) + Files{{"proc/self/cgroup", kUnreadable}},
                 kMachineFigures},
        TreeCase{"UnreadableMeminfoFailsDespiteALimit",
                 Group(kApp, "1073741824", 0) + Files{{"proc/meminfo", kUnreadable}}, std::nullopt},
        TreeCase{"MissingMeminfo", Files{{"proc/meminfo", kGone}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
