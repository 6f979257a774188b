// The memory limit of the process's control group (cgroup v2). Containers,
// systemd slices and desktop sessions limit a process there, while
// /proc/meminfo still shows the whole machine. Every limit on the way from
// the process's group up to the root of the mounted hierarchy applies, so
// the tightest one counts. Plain code over files: every path is read below
// a root folder, so that tests can stand a fake /proc and cgroup tree in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct CgroupMemoryLimit {
    uint64_t limit = 0;      // the smallest memory.max on the way up, bytes
    uint64_t available = 0;  // the least still free under any of those limits, bytes
};

// Reads /proc/self/cgroup, /proc/self/mountinfo and the groups' memory.max,
// memory.current and memory.stat, all below root ("" for the system). What
// is free under a limit is the limit less the group's use, where the use
// leaves out the page cache the kernel would drop first (inactive_file), as
// MemAvailable leaves it out for the machine. Nothing when the process has
// no cgroup v2 group in a mounted hierarchy, when no group on the way up
// sets a limit, or when a file could not be read or understood: the
// machine's figures then stand alone.
std::optional<CgroupMemoryLimit> ReadCgroupMemoryLimit(const std::string& root);

}  // namespace platform
