/*
 * Builds the player's window and ties its controls to the record. The controls must be attached
 * before OnInitDialog sets the first button row; after that the video output and audio device are
 * made and four timers drive the playback. Commands and ticks report through SetStatus, whose
 * stored result decides whether a command's button row is applied.
 */
#include "player/TavrixVideoPlayerDlg.h"

#include <QPainter>

#include "player/DesktopMediaControls.h"
#include "player/IconPlacement.h"
#include "player/TimerIds.h"
#include "res/AppId.h"
#include "res/PlayerDialogTemplate.h"
#include "res/Resource.h"
#include "res/Strings.h"

CTavrixVideoPlayerDlg::CTavrixVideoPlayerDlg()
    : platform::Dialog(res::PlayerDialogTemplate()),
      m_idleInhibitor(this, QString::fromUtf16(res::kAppId), QString::fromUtf16(res::kIdleInhibitReason))
{
    m_hIcon = QIcon(QStringLiteral(":/res/tavrix-video-player.png"));
}

CTavrixVideoPlayerDlg::~CTavrixVideoPlayerDlg()
{
    // A window destroyed by its automation client never ran the teardown;
    // whatever it still holds must not outlive the record.
    ReleasePlayback();
}

bool CTavrixVideoPlayerDlg::GetLastResult() { return m_bLastResult; }

void CTavrixVideoPlayerDlg::DetachAutoProxy(CTavrixVideoPlayerDlgAutoProxy* proxy)
{
    // If a newer object has attached meanwhile, the older one's late detach must not clear it.
    if (m_pAutoProxy == proxy)
        m_pAutoProxy = nullptr;
}

void CTavrixVideoPlayerDlg::SetStatus(const char16_t* text, bool result)
{
    m_staticStatus.SetWindowText(QString::fromUtf16(text));
    // RunCommand reads this through GetLastResult straight after the command, so the last report a
    // command makes decides whether the buttons change.
    m_bLastResult = result;
}

QWidget* CTavrixVideoPlayerDlg::CreateControlWidget(const platform::ControlTemplate& control, QWidget* parent)
{
    // The video view needs this class, because TavrixStatic::Window() casts to it and gives null
    // for any other widget.
    if (control.id == IDC_VIDEO_VIEW)
        return new video::VideoViewWindow(parent);
    return platform::Dialog::CreateControlWidget(control, parent);
}

void CTavrixVideoPlayerDlg::DoDataExchange()
{
    m_editFilePath.Attach(GetDlgItem(IDC_EDIT_FILE_PATH));
    m_videoView.Attach(GetDlgItem(IDC_VIDEO_VIEW));
    m_staticStatus.Attach(GetDlgItem(IDC_STATIC_STATUS));
    m_btnOpen.Attach(GetDlgItem(IDC_BUTTON_OPEN));
    m_btnPlay.Attach(GetDlgItem(IDC_BUTTON_PLAY));
    m_btnPause.Attach(GetDlgItem(IDC_BUTTON_PAUSE));
    m_btnResume.Attach(GetDlgItem(IDC_BUTTON_RESUME));
    m_btnStop.Attach(GetDlgItem(IDC_BUTTON_STOP));
    m_btnExit.Attach(GetDlgItem(IDC_BUTTON_EXIT));
}

bool CTavrixVideoPlayerDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();

    setWindowIcon(m_hIcon);
    SetWindowText(QStringLiteral("Tavrix Video Player"));

    {
        platform::SingleLock stateLock(m_stateLock);
        SetButtons(player::ButtonRow::InitDialog);
        CreateVideoOutput();
        OpenAudioDevice();
        SetTimer(TIMER_RENDER, player::kRenderPeriodMs);
        SetTimer(TIMER_READ_PACKET, player::kReadPacketPeriodMs);
        SetTimer(TIMER_RECEIVE_FRAME, player::kReceiveFramePeriodMs);
        SetTimer(TIMER_MEMORY_CHECK, player::kMemoryCheckPeriodMs);
    }
    // Made after the first button row is set, since what it offers the desktop is read from the
    // buttons. Until then the pointer is null, which RunCommand checks for.
    m_pMediaControls = std::make_unique<player::DesktopMediaControls>(*this);
    return true;
}

void CTavrixVideoPlayerDlg::OnPaint()
{
    if (IsIconic()) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // A 200 by 100 window puts the 32-pixel icon at (84, 34): 169 / 2 and 69 / 2, rounded
        // down.
        const player::IconOrigin origin =
            player::CentredIconOrigin(width(), height(), player::kStandardIconSize, player::kStandardIconSize);
        m_hIcon.paint(&painter, origin.x, origin.y, player::kStandardIconSize, player::kStandardIconSize);
        // Leaving here keeps a minimised window's paint from using up a frame; otherwise a paint
        // acts as an extra render tick and may take one from the queue.
        return;
    }
    // The base painting is Qt's background fill, done before this handler.
    RenderFrame();
}
