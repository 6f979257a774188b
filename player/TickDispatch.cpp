// Ticks of the four timers reach their work here.
#include "player/TavrixVideoPlayerDlg.h"
#include "player/TimerIds.h"

void CTavrixVideoPlayerDlg::OnTimer(unsigned id)
{
    switch (id) {
    case TIMER_RENDER: RenderFrame(); break;
    case TIMER_READ_PACKET: ReadPacket(); break;
    case TIMER_RECEIVE_FRAME: ReceiveFrame(); break;
    case TIMER_MEMORY_CHECK: CheckMemory(); break;
    default: break;
    }
    platform::Dialog::OnTimer(id);  // the default handling: nothing more
}
