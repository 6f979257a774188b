// What this CPU can run of the vector paths: the instruction sets Highway
// builds them for, by Highway's target bits, as the paths' own code needs them.
#pragma once

#include <cstdint>

namespace video::convert {

// Highway's bits (HWY_NEON, HWY_SVE_256, HWY_AVX2, ...) of every target whose
// compiled paths this CPU runs; read once.
int64_t TargetsThisCpuRuns();

}  // namespace video::convert
