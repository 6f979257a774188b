// The memory guard's reading: is free memory low enough to rest decoding?
#pragma once

#include "media/Report.h"

namespace media {

struct MemoryCheck {
    bool measured = false;  // the reading succeeded and gives a verdict
    bool low = false;       // only meaningful when measured
    // The failed reading's report, or the warning that decoding rests.
    Report report = kNoReport;
};

// Reads the memory status through the replaceable query and applies the
// threshold.
MemoryCheck CheckMemoryStatus();

}  // namespace media
