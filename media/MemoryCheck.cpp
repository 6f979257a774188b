/*
 * Turns one memory reading into a verdict with its text, showing nothing and stopping nothing
 * itself.
 */
#include "media/MemoryCheck.h"

#include "media/MemoryThreshold.h"
#include "platform/MemoryStatus.h"

namespace media {

MemoryCheck CheckMemoryStatus()
{
    platform::MemoryStatus status;
    if (!platform::QueryMemoryStatus(status))
        return {false, false, u"Failed to retrieve memory status.\n"};
    if (status.totalBytes == 0)
        return {false, false, u"Failed to retrieve memory status: installed zero bytes of memory.\n"};
    // With 1099 bytes in total the threshold is 100: 100 available is low, 101 is not.
    if (!IsMemoryLow(status.totalBytes, status.availableBytes))
        return {true, false, kNoReport};
    return {true, true, u"Available less than 10 % of total memory - processing (decoding) will be stopped.\n"};
}

}  // namespace media
