// The desktop kept awake while a picture moves: from Play or Resume until
// Pause, Stop, the end of the input (once its last queued picture has been
// shown) or the teardown. Whether a picture moves is read from the record
// each time; the platform hears only of a change.
#include "player/TavrixVideoPlayerDlg.h"

std::optional<bool> CTavrixVideoPlayerDlg::PictureMoves(bool inputDrained) const
{
    if (m_bPaused || m_bStopped || !m_pCodecContext)
        return false;
    if (m_frameQueue.Size() > 0)
        return true;
    if (inputDrained)
        return false;
    // Nothing queued: the decoder has not caught up yet, or its drain has
    // been seen by the frame pump, which sees it again on its next tick.
    return std::nullopt;
}

void CTavrixVideoPlayerDlg::KeepAwakeWhilePictureMoves(bool inputDrained)
{
    const std::optional<bool> moves = PictureMoves(inputDrained);
    if (!moves || *moves == m_idleInhibitor.IsInhibiting())
        return;
    if (*moves)
        m_idleInhibitor.Inhibit();
    else
        m_idleInhibitor.Uninhibit();
}
