#include "platform/CgroupMemory.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/TextFile.h"

namespace platform {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(separator, pos);
        if (end == std::string_view::npos)
            end = text.size();
        parts.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

// A whole decimal number, surrounding blanks and line feeds allowed.
bool ParseBytes(std::string_view text, uint64_t& value)
{
    const size_t first = text.find_first_not_of(" \t\n");
    const size_t last = text.find_last_not_of(" \t\n");
    if (first == std::string_view::npos)
        return false;
    text = text.substr(first, last - first + 1);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The group of the unified hierarchy: the "0::/path" line of /proc/self/cgroup.
std::optional<std::string> UnifiedGroupPath(std::string_view cgroupText)
{
    for (std::string_view line : Split(cgroupText, '\n')) {
        if (line.substr(0, 3) == "0::" && line.size() > 3 && line[3] == '/')
            return std::string(line.substr(3));
    }
    return std::nullopt;
}

// A group outside the process's cgroup namespace shows as "/../.."; such a
// path would lead out of the mounted hierarchy, so it is not followed.
bool StaysInside(std::string_view path)
{
    for (std::string_view part : Split(path, '/')) {
        if (part == "." || part == "..")
            return false;
    }
    return true;
}

// mountinfo writes blanks, tabs, line feeds and backslashes as \ooo.
std::string Unescape(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Where a group lies: a cgroup2 mount point and the group's path below the
// mount's root ("" for the mount's root itself).
struct GroupPlace {
    std::string mountPoint;
    std::string below;
};

// The place of group in the first cgroup2 mount whose root holds it, from
// the text of /proc/self/mountinfo. A line reads:
//   id parent major:minor root mount-point options [optional...] - type source super-options
std::optional<GroupPlace> FindGroup(std::string_view mountInfo, const std::string& group)
{
    for (std::string_view line : Split(mountInfo, '\n')) {
        const std::vector<std::string_view> fields = Split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 2 || dash[1] != "cgroup2")
            continue;
        std::string mountRoot = Unescape(fields[3]);
        if (mountRoot.empty() || mountRoot.back() != '/')
            mountRoot += '/';
        const std::string path = group.back() == '/' ? group : group + '/';
        if (path.compare(0, mountRoot.size(), mountRoot) != 0)
            continue;
        std::string below = path.substr(mountRoot.size() - 1);
        below.pop_back();
        return GroupPlace{Unescape(fields[4]), below};
    }
    return std::nullopt;
}

// The page cache in a group's use that the kernel drops first.
bool ReadInactiveFile(const std::string& folder, uint64_t& bytes)
{
    std::string stat;
    if (ReadTextFile(folder + "/memory.stat", stat) != FileRead::Read)
        return false;
    bytes = 0;
    for (std::string_view line : Split(stat, '\n')) {
        if (line.substr(0, 14) == "inactive_file ")
            return ParseBytes(line.substr(14), bytes);
    }
    return true;
}

enum class Level { NoLimit, Limited, Failed };

// One group's limit and what is free under it.
Level ReadLevel(const std::string& folder, CgroupMemoryLimit& level)
{
    std::string max;
    switch (ReadTextFile(folder + "/memory.max", max)) {
    case FileRead::Absent: return Level::NoLimit;  // the root group, or no memory controller here
    case FileRead::Failed: return Level::Failed;
    case FileRead::Read: break;
    }
    if (max == "max\n" || max == "max")
        return Level::NoLimit;
    std::string current;
    uint64_t used = 0;
    uint64_t reclaimable = 0;
    if (!ParseBytes(max, level.limit) || ReadTextFile(folder + "/memory.current", current) != FileRead::Read ||
        !ParseBytes(current, used) || !ReadInactiveFile(folder, reclaimable))
        return Level::Failed;
    used = used > reclaimable ? used - reclaimable : 0;
    level.available = level.limit > used ? level.limit - used : 0;
    return Level::Limited;
}

}  // namespace

std::optional<CgroupMemoryLimit> ReadCgroupMemoryLimit(const std::string& root)
{
    std::string cgroupText;
    std::string mountInfo;
    if (ReadTextFile(root + "/proc/self/cgroup", cgroupText) != FileRead::Read ||
        ReadTextFile(root + "/proc/self/mountinfo", mountInfo) != FileRead::Read)
        return std::nullopt;
    const std::optional<std::string> group = UnifiedGroupPath(cgroupText);
    if (!group || !StaysInside(*group))
        return std::nullopt;
    const std::optional<GroupPlace> place = FindGroup(mountInfo, *group);
    if (!place)
        return std::nullopt;

    // From the group up to the mount point, which is the root of what is
    // mounted (in a container, often the container's own limited group).
    std::optional<CgroupMemoryLimit> tightest;
    std::string below = place->below;
    for (;;) {
        CgroupMemoryLimit found;
        switch (ReadLevel(root + place->mountPoint + below, found)) {
        case Level::Failed: return std::nullopt;
        case Level::NoLimit: break;
        case Level::Limited:
            if (!tightest)
                tightest = found;
            tightest->limit = std::min(tightest->limit, found.limit);
            tightest->available = std::min(tightest->available, found.available);
            break;
        }
        if (below.empty())
            break;
        below.erase(below.rfind('/'));
    }
    return tightest;
}

}  // namespace platform
