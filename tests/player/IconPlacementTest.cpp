// Where the minimised window draws its icon.
#include <gtest/gtest.h>

#include "player/IconPlacement.h"

namespace {

using player::CentredIconOrigin;

TEST(IconPlacement, CentresWithTruncatingDivision)
{
    static_assert(CentredIconOrigin(0, 0, 32, 32).x == -15);  // (-31) / 2 truncates toward zero
    static_assert(CentredIconOrigin(0, 0, 32, 32).y == -15);
    static_assert(CentredIconOrigin(100, 51, 32, 32).x == 34);
    static_assert(CentredIconOrigin(100, 51, 32, 32).y == 10);
    SUCCEED();
}

}  // namespace
