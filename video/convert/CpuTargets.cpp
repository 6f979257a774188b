#include "video/convert/CpuTargets.h"

#include <hwy/targets.h>

#if HWY_ARCH_ARM_A64 && HWY_OS_LINUX
#include <sys/auxv.h>
#include <sys/prctl.h>
#endif

namespace video::convert {
namespace {

#if HWY_ARCH_ARM_A64 && HWY_OS_LINUX

// Read from what the kernel says of the CPU: its hardware capabilities and
// SVE's vector length. Highway's own reading asks more of it: each of its
// arm64 targets may use the crypto extension (AES, PMULL), so it counts NEON,
// and SVE2, only on a CPU that has that too. Highway 1.0, whose build takes
// NEON as given, then finds no NEON at all on an arm64 CPU without it (the
// Raspberry Pi 3 and 4 among them) and says so on standard error each time it
// is asked. The paths use no instruction of the crypto extension (the build's
// test of their compiled code sees to it), so here a target needs only what
// the paths use.
int64_t ReadTargets()
{
    const unsigned long caps = getauxval(AT_HWCAP);
    const unsigned long moreCaps = getauxval(AT_HWCAP2);
    int64_t targets = HWY_SCALAR | HWY_EMU128;
    if ((caps & HWCAP_ASIMD) != 0) {
        targets |= HWY_NEON;
#ifdef HWY_NEON_WITHOUT_AES
        targets |= HWY_NEON_WITHOUT_AES;
#endif
#ifdef HWY_NEON_BF16
        // Half-precision arithmetic, dot products and bfloat16, which its
        // compiled code may use.
        if ((caps & HWCAP_ASIMDHP) != 0 && (caps & HWCAP_ASIMDDP) != 0 && (moreCaps & HWCAP2_BF16) != 0)
            targets |= HWY_NEON_BF16;
#endif
    }
    if ((caps & HWCAP_SVE) != 0) {
        // Two targets are built for one vector length each.
        const int length = prctl(PR_SVE_GET_VL);
        const int bytes = length < 0 ? 0 : (length & PR_SVE_VL_LEN_MASK);
        targets |= HWY_SVE;
        if (bytes == 32)
            targets |= HWY_SVE_256;
        if ((moreCaps & HWCAP2_SVE2) != 0) {
            targets |= HWY_SVE2;
            if (bytes == 16)
                targets |= HWY_SVE2_128;
        }
    }
    return targets;
}

#else

// Highway's own reading, which counts a target where the CPU has every
// instruction its compiled code may use.
int64_t ReadTargets() { return hwy::SupportedTargets(); }

#endif

}  // namespace

int64_t TargetsThisCpuRuns()
{
    static const int64_t targets = ReadTargets();
    return targets;
}

}  // namespace video::convert
