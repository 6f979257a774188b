// The memory guard: once a second, rest decoding while free memory is low.
#include "media/MemoryThreshold.h"
#include "platform/MemoryStatus.h"
#include "player/TavrixVideoPlayerDlg.h"

void CTavrixVideoPlayerDlg::CheckMemory()
{
    platform::MemoryStatus status;
    if (!platform::GlobalMemoryStatus(status)) {
        // m_bLowMemory keeps its last value when the reading fails, so a rest neither starts nor
        // ends here.
        SetStatus(u"Failed to retrieve memory status.\n", false);
        return;
    }
    if (status.totalPhys == 0) {
        SetStatus(u"Failed to retrieve memory status: installed zero bytes of memory.\n", false);
        return;
    }
    if (!IsMemoryLow(status.totalPhys, status.availPhys)) {
        m_bLowMemory = false;
        return;
    }
    // ReadPacket and ReceiveFrame return at once while this is set; a later reading above the
    // threshold clears it.
    m_bLowMemory = true;
    SetStatus(u"Available less than 10 % of total memory - processing (decoding) will be stopped.\n", false);
}
