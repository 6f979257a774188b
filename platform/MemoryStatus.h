// The memory the process may use: the machine's, read from /proc/meminfo,
// within the limits of the process's control group. The query can be
// replaced so that tests can feed any reading, including a failed one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct MemoryStatus {
    uint64_t totalBytes = 0;      // physical memory the process may have, bytes
    uint64_t availableBytes = 0;  // of which still available, bytes
};

// Fills status and returns true; returns false when the reading failed.
using MemoryStatusQuery = std::function<bool(MemoryStatus& status)>;

// Parses the text of /proc/meminfo (MemTotal and MemAvailable, in kB).
bool ParseMemInfo(std::string_view text, MemoryStatus& status);

// The reading of the files below root ("" for the system): MemTotal and
// MemAvailable of /proc/meminfo, each lowered to the control group's limit
// and to what is free under it where a limit applies (see CgroupMemory.h).
// False only when /proc/meminfo cannot be read; a control group whose files
// cannot be read leaves the machine's figures.
bool QueryMemoryStatusBelow(const std::string& root, MemoryStatus& status);

// The system's reading.
bool QuerySystemMemoryStatus(MemoryStatus& status);

// The query the player uses; the system's unless replaced.
bool QueryMemoryStatus(MemoryStatus& status);

// Replaces the query (an empty function restores the system's).
void SetMemoryStatusQuery(MemoryStatusQuery query);

}  // namespace platform
