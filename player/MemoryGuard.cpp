// The memory guard: once a second, rest decoding while free memory is low.
#include "media/MemoryCheck.h"
#include "player/TavrixVideoPlayerDlg.h"

void CTavrixVideoPlayerDlg::CheckMemory()
{
    const media::MemoryCheck check = media::CheckMemoryStatus();
    // A failed reading leaves the flag as it was.
    if (check.measured)
        m_bLowMemory = check.low;
    if (check.report)
        SetStatus(check.report, false);
}
