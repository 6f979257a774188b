/*
 * Reads the machine's memory figures from text, lowers them to the control group's limits and
 * hands them out through a replaceable query. Each stage fills a local status and copies it out
 * only on success, so a failed system reading leaves the caller's struct untouched.
 */
#include "platform/MemoryStatus.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "platform/CgroupMemory.h"
#include "platform/TextFile.h"

namespace platform {
namespace {

// The static is built on first call, so a query can be installed even while other globals are
// being initialised. Access to it is not locked; replace it only when no other thread is querying.
MemoryStatusQuery& CurrentQuery()
{
    static MemoryStatusQuery query;
    return query;
}

// Reads the kB figure of one "Key:   123 kB" line; false when absent or malformed.
bool ReadKiloBytes(std::string_view text, std::string_view key, uint64_t& bytes)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // The length test comes first so that the index of the colon is in range. Requiring the
        // colon right after the key keeps a longer key with the same beginning from matching.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
            continue;
        std::string_view rest = line.substr(key.size() + 1);
        size_t first = rest.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return false;
        rest = rest.substr(first);
        uint64_t kb = 0;
        auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kb);
        if (ec != std::errc() || ptr == rest.data())
            return false;
        std::string_view unit = std::string_view(ptr, rest.data() + rest.size() - ptr);
        size_t unitStart = unit.find_first_not_of(" \t");
        if (unitStart == std::string_view::npos || unit.substr(unitStart, 2) != "kB")
            return false;
        // Rejects a figure whose conversion to bytes would wrap round to a small number. An
        // ordinary 2048 kB becomes 2097152 bytes.
        if (kb > std::numeric_limits<uint64_t>::max() / 1024)
            return false;
        bytes = kb * 1024;
        return true;
    }
    return false;
}

}  // namespace

bool ParseMemInfo(std::string_view text, MemoryStatus& status)
{
    MemoryStatus parsed;
    if (!ReadKiloBytes(text, "MemTotal", parsed.totalBytes) ||
        !ReadKiloBytes(text, "MemAvailable", parsed.availableBytes))
        return false;
    status = parsed;
    return true;
}

bool QueryMemoryStatusBelow(const std::string& root, MemoryStatus& status)
{
    std::string text;
    MemoryStatus machine;
    if (ReadTextFile(root + "/proc/meminfo", text) != FileRead::Read || !ParseMemInfo(text, machine))
        return false;
    if (const std::optional<CgroupMemoryLimit> group = ReadCgroupMemoryLimit(root)) {
        // Each figure is lowered independently: a machine with 16 GiB in total and 3 GiB
        // available, in a group limited to 8 GiB with 5 GiB free, reports 8 and 3.
        machine.totalBytes = std::min(machine.totalBytes, group->limit);
        machine.availableBytes = std::min(machine.availableBytes, group->available);
    }
    status = machine;
    return true;
}

bool QuerySystemMemoryStatus(MemoryStatus& status) { return QueryMemoryStatusBelow("", status); }

bool QueryMemoryStatus(MemoryStatus& status)
{
    const MemoryStatusQuery& query = CurrentQuery();
    // An empty std::function tests false, which is how the system's reading serves as the default
    // and is restored.
    return query ? query(status) : QuerySystemMemoryStatus(status);
}

void SetMemoryStatusQuery(MemoryStatusQuery query) { CurrentQuery() = std::move(query); }

}  // namespace platform
