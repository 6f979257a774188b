// The memory guard's rule: memory is low when the available bytes are at or
// below the total divided by 100, then multiplied by 10 (truncating first).
#pragma once

#include <cstdint>

namespace media {

constexpr uint64_t LowMemoryThreshold(uint64_t totalBytes) { return totalBytes / 100 * 10; }

constexpr bool IsMemoryLow(uint64_t totalBytes, uint64_t availableBytes)
{
    return availableBytes <= LowMemoryThreshold(totalBytes);
}

}  // namespace media
