// The memory guard's rule on its own: a tenth of the truncated hundredth.
#include <gtest/gtest.h>

#include "media/MemoryThreshold.h"

namespace {

using media::IsMemoryLow;
using media::LowMemoryThreshold;

TEST(MemoryThreshold, IsATenthOfTheTruncatedHundredth)
{
    static_assert(LowMemoryThreshold(1999) == 190);
    static_assert(LowMemoryThreshold(0) == 0);
    static_assert(LowMemoryThreshold(99) == 0);
    static_assert(IsMemoryLow(1000, 100) && !IsMemoryLow(1000, 101));
    SUCCEED();
}

}  // namespace
