// The memory guard's rule on its own: a tenth of the truncated hundredth.
#include <gtest/gtest.h>

#include "media/MemoryThreshold.h"
#include "tests/support/MemoryThresholdCases.h"

namespace {

using media::IsMemoryLow;
using media::LowMemoryThreshold;

TEST(MemoryThreshold, IsATenthOfTheTruncatedHundredth)
{
    static_assert(LowMemoryThreshold(0) == 0);
    for (const testsupport::MemoryThresholdCase& c : testsupport::kMemoryThresholdCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LowMemoryThreshold(c.totalBytes), c.thresholdBytes);
        EXPECT_TRUE(IsMemoryLow(c.totalBytes, c.thresholdBytes)) << "at the threshold";
        EXPECT_FALSE(IsMemoryLow(c.totalBytes, c.thresholdBytes + 1)) << "one byte above it";
    }
}

}  // namespace
