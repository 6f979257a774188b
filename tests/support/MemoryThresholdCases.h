// The low-memory threshold worked out by hand for a few totals: free memory
// is low at or below a tenth of the truncated hundredth of the total. One
// table for the rule on its own and for the memory guard through the player.
// Plain C++: the Qt-free test program reads it too.
#pragma once

#include <cstdint>
#include <ostream>

namespace testsupport {

struct MemoryThresholdCase {
    const char* name;
    uint64_t totalBytes;
    uint64_t thresholdBytes;  // the most available bytes that are still low
    friend void PrintTo(const MemoryThresholdCase& c, std::ostream* os) { *os << c.name; }
};

inline constexpr MemoryThresholdCase kMemoryThresholdCases[] = {
    {"Thousand", 1000, 100},                                        // 1000 / 100 = 10, times 10
    {"TruncatedHundredth", 1999, 190},                              // 1999 / 100 = 19 (not 19.99), times 10
    {"BelowAHundred", 99, 0},                                       // 99 / 100 = 0: only nothing left is low
    {"LargestTotal", 18446744073709551615u, 1844674407370955160u},  // 2^64 - 1, without overflow
};

}  // namespace testsupport
