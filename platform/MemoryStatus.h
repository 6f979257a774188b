// Physical memory of the machine, read from /proc/meminfo. The query can be
// replaced so that tests can feed any reading, including a failed one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

struct MemoryStatus {
    uint64_t totalPhys = 0;  // installed physical memory, bytes
    uint64_t availPhys = 0;  // available physical memory, bytes
};

// Fills status and returns true; returns false when the reading failed.
using MemoryStatusQuery = std::function<bool(MemoryStatus& status)>;

// Parses the text of /proc/meminfo (MemTotal and MemAvailable, in kB).
bool ParseMemInfo(std::string_view text, MemoryStatus& status);

// The system's reading: /proc/meminfo.
bool QuerySystemMemoryStatus(MemoryStatus& status);

// The query the player uses; the system's unless replaced.
bool GlobalMemoryStatus(MemoryStatus& status);

// Replaces the query (an empty function restores the system's).
void SetMemoryStatusQuery(MemoryStatusQuery query);

}  // namespace platform
