// The transport commands through the real window: real clicks, the chooser
// answered like a user would, the buttons and the status line after each.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "player/TimerIds.h"
#include "tests/core/PlayerFixture.h"

using testsupport::MediaPath;

namespace {

// Drives the dialog as a user would and compares its buttons, status line, last result and
// playback fields after each step. PlayFailureTest and KeyboardTest build on this fixture and add
// a table of cases. A click on Open returns only once the chooser has closed, so its answer is
// arranged before the click, or by a timer that fires while it is open. Exit and Enter end the
// dialog with IDOK, the close request and Escape with IDCANCEL.
class TransportTest : public testsupport::PlayerFixture {};

TEST_F(TransportTest, EachCommandSetsItsRowOfTheButtonTable)
{
    EXPECT_EQ(Buttons(), ButtonStatesAfter(ButtonRow::InitDialog));
    EXPECT_TRUE(dlg->GetLastResult());

    const QString clip = MediaPath("h264_bframes.mp4");
    testsupport::AnswerNextFileChooser(clip);
    Click(dlg->m_btnOpen);
    EXPECT_EQ(dlg->m_editFilePath.GetWindowText(), clip);
    EXPECT_EQ(Status(), "Selected.\n");
    EXPECT_EQ(Buttons(), ButtonStatesAfter(ButtonRow::SelectFile));
    // Choosing a file leaves both flags set; it is the Play below that clears them.
    EXPECT_TRUE(dlg->m_bPaused);
    EXPECT_TRUE(dlg->m_bStopped);

    Click(dlg->m_btnPlay);
    EXPECT_EQ(Status(), "Opened.\n");
    EXPECT_EQ(Buttons(), ButtonStatesAfter(ButtonRow::Play));
    EXPECT_FALSE(dlg->m_bPaused);
    EXPECT_FALSE(dlg->m_bStopped);

    Click(dlg->m_btnPause);
    EXPECT_EQ(Status(), "Paused.\n");
    EXPECT_EQ(Buttons(), ButtonStatesAfter(ButtonRow::Pause));

    Click(dlg->m_btnResume);
    EXPECT_EQ(Status(), "Resumed.\n");
    EXPECT_EQ(Buttons(), ButtonStatesAfter(ButtonRow::Resume));

    // Pausing again before Stop sets m_bPaused, so the check below can tell that Stop does not
    // clear it. It also means the last Play starts with both flags set.
    Click(dlg->m_btnPause);
    Click(dlg->m_btnStop);
    EXPECT_EQ(Status(), "Stoped.\n");
    EXPECT_EQ(Buttons(), ButtonStatesAfter(ButtonRow::Stop));
    EXPECT_TRUE(dlg->m_bPaused) << "Stop leaves the pause flag as it was";
    EXPECT_TRUE(dlg->m_bStopped);
    // Stop gives up both contexts but keeps the path.
    EXPECT_EQ(dlg->m_pCodecContext, nullptr);
    EXPECT_EQ(dlg->m_pFormatContext, nullptr);
    EXPECT_EQ(dlg->m_strFilePath, clip) << "the path survives Stop";

    // The next Play of the same path clears both flags again.
    testsupport::AnswerNextFileChooser(clip);
    Click(dlg->m_btnOpen);
    Click(dlg->m_btnPlay);
    EXPECT_EQ(Status(), "Opened.\n");
    EXPECT_FALSE(dlg->m_bPaused);
    EXPECT_FALSE(dlg->m_bStopped);
}

TEST_F(TransportTest, CancelledChooserChangesNothingButTheResult)
{
    // A true result goes in first, so the false one read after the click can only come from the
    // cancelled chooser.
    dlg->SetStatus(u"Stoped.\n", true);
    dlg->m_editFilePath.SetWindowText(QStringLiteral("/earlier/choice.mp4"));
    // An empty answer stands for cancelling.
    testsupport::AnswerNextFileChooser(QString());
    Click(dlg->m_btnOpen);
    EXPECT_FALSE(dlg->GetLastResult());
    EXPECT_EQ(Status(), "Stoped.\n");
    EXPECT_EQ(dlg->m_editFilePath.GetWindowText(), "/earlier/choice.mp4");
    EXPECT_EQ(Buttons(), ButtonStatesAfter(ButtonRow::InitDialog));
}

TEST_F(TransportTest, TicksGoOnWhileTheChooserIsOpenWithTheStateLockHeld)
{
    int memoryChecks = 0;
    // Reports 900 of 1000 available, well above the low mark of 100, so the counted ticks do not
    // set off the memory guard.
    platform::SetMemoryStatusQuery([&memoryChecks](platform::MemoryStatus& status) {
        ++memoryChecks;
        status.totalPhys = 1000;
        status.availPhys = 900;
        return true;
    });
    bool nestedTickRan = false;
    // While the chooser is open: a render tick and a paint take the state
    // lock again on the same thread, and the memory timer keeps ticking.
    QTimer::singleShot(50, [&]() {
        dlg->OnTimer(TIMER_RENDER);
        dlg->repaint();
        // The click on Open further up this thread's stack holds the lock already, so it has to be
        // recursive: otherwise this line would block for good and the flag below would stay false.
        platform::SingleLock again(dlg->m_stateLock);
        nestedTickRan = true;
    });
    // Keep the chooser open long enough for a memory tick, then cancel it.
    QTimer::singleShot(1500, [] { testsupport::AnswerNextFileChooser(QString()); });
    Click(dlg->m_btnOpen);
    EXPECT_TRUE(nestedTickRan);
    EXPECT_GE(memoryChecks, 1) << "the memory timer ticked inside the chooser";
}

struct PlayFailure {
    const char* file;
    const char16_t* message;
    friend void PrintTo(const PlayFailure& f, std::ostream* os) { *os << (f.file[0] ? f.file : "(empty path)"); }
};

// Takes the case table on top of the TransportTest fixture, which has no parameter of its own.
class PlayFailureTest : public TransportTest, public ::testing::WithParamInterface<PlayFailure> {};

TEST_P(PlayFailureTest, ReportsTheFailingStepAndKeepsPlayAndExitOffered)
{
    const PlayFailure failure = GetParam();
    // An empty name stays an empty path instead of becoming the media directory; QFileInfo finds
    // no such file, so it takes the first branch, as missing.mp4 does.
    const QString path = failure.file[0] ? MediaPath(failure.file) : QString();
    if (!QFileInfo::exists(path)) {
        // The chooser offers existing files only: set the path as if the
        // file had gone after it was chosen.
        dlg->m_strFilePath = path;
        dlg->m_btnOpen.EnableWindow(false);
        dlg->m_btnPlay.EnableWindow(true);
    } else {
        testsupport::AnswerNextFileChooser(path);
        Click(dlg->m_btnOpen);
    }
    // Taken after either setup, since the two may leave different buttons enabled; a failed Play
    // must return to just this state.
    const ButtonStates before = Buttons();

    for (int attempt = 0; attempt < 2; ++attempt) {  // the retry behaves the same
        Click(dlg->m_btnPlay);
        EXPECT_EQ(Status(), QString::fromUtf16(failure.message));
        EXPECT_FALSE(dlg->GetLastResult());
        EXPECT_EQ(Buttons(), before);
        // For audio_only.ogg the failure comes at the stream search, after the file has been
        // opened, so the format context must be released again on that path too.
        EXPECT_EQ(dlg->m_pFormatContext, nullptr);
        EXPECT_EQ(dlg->m_pCodecContext, nullptr);
        // A failed Play clears only the stopped flag; the pause flag is cleared by a Play that
        // succeeds.
        EXPECT_FALSE(dlg->m_bStopped);
        EXPECT_TRUE(dlg->m_bPaused);
    }
    // The pumps find nothing to work on.
    dlg->ReadPacket();
    dlg->ReceiveFrame();
    // The stopped flag is false here, so it cannot be what keeps the two calls idle; they have to
    // cope with both contexts being null.
    EXPECT_FALSE(dlg->m_bReadingPacket);
    EXPECT_EQ(dlg->m_frameQueue.Size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PlayFailureTest,
    ::testing::Values(PlayFailure{"", u"Could not open the input file.\n"},
                      PlayFailure{"empty.mp4", u"Could not open the input file.\n"},
                      PlayFailure{"random.bin", u"Could not open the input file.\n"},
                      PlayFailure{"missing.mp4", u"Could not open the input file.\n"},
                      PlayFailure{"audio_only.ogg", u"Failed to find best stream.\n"}),
    [](const auto& info) {
        // Test names allow no dots and must be unique, so audio_only.ogg becomes audio_only.
        // EmptyPath has no dot: find returns npos and substr keeps it whole. Two files differing
        // only after the first dot would clash.
        std::string name = info.param.file[0] ? info.param.file : "EmptyPath";
        return name.substr(0, name.find('.'));
    });

TEST_F(TransportTest, ExitStopsThenEndsTheDialogWithOk)
{
    OpenDirectly(MediaPath("h264_bframes.mp4"));
    dlg->Stop();
    // A disabled button ignores clicks, so Exit is enabled by hand for the click to reach its
    // handler.
    dlg->m_btnOpen.EnableWindow(true);
    dlg->m_btnExit.EnableWindow(true);
    Click(dlg->m_btnExit);
    EXPECT_EQ(Status(), "Stoped.\n");
    EXPECT_EQ(Buttons(), ButtonStatesAfter(ButtonRow::Exit));
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->ModalResult(), platform::IDOK);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(TransportTest, CloseRequestDuringPlaybackReleasesEverythingAndEndsWithCancel)
{
    OpenAndPlay(MediaPath("h264_bframes.mp4"));
    PumpUntilDrained(40);
    // Without queued frames the check for an empty queue after closing would prove nothing.
    ASSERT_GT(dlg->m_frameQueue.Size(), 0u);
    // Sets a text the teardown would not write, so any report it made would show.
    dlg->SetStatus(u"Playing.\n", true);

    dlg->close();  // the window's close request
    EXPECT_EQ(dlg->m_frameQueue.Size(), 0u);
    EXPECT_EQ(dlg->m_pCodecContext, nullptr);
    EXPECT_EQ(dlg->m_pFormatContext, nullptr);
    EXPECT_EQ(dlg->m_pDevice, nullptr);
    EXPECT_EQ(dlg->m_pSwapChain, nullptr);
    EXPECT_EQ(dlg->m_pDirectSound, nullptr);
    EXPECT_EQ(Status(), "Playing.\n") << "the teardown reports nothing";
    EXPECT_FALSE(dlg->Saw("Stoped.\n"));
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->ModalResult(), platform::IDCANCEL);

    // Running the teardown again releases nothing more.
    dlg->OnCancel();
    // This second pass starts with the contexts, device and sound already null, so each release
    // has to tolerate that.
    EXPECT_EQ(dlg->m_pCodecContext, nullptr);
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    bool focusOnButton;
    int expectedResult;  // -1: the dialog goes on
    friend void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }
};

class KeyboardTest : public TransportTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyboardTest, EscapeCancelsEnterConfirmsUnlessAButtonHasTheFocus)
{
    const KeyCase key = GetParam();
    // A widget has the focus only in the active window, and activation may arrive later through
    // the event loop, hence the wait below.
    dlg->activateWindow();
    QWidget* target = dlg->m_editFilePath.Widget();
    if (key.focusOnButton)
        target = dlg->m_btnOpen.Widget();
    target->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return target->hasFocus(); }));

    // Return on the focused Open button clicks it and opens the chooser; with no answer ready,
    // keyClick would not come back.
    if (key.focusOnButton)
        testsupport::AnswerNextFileChooser(QString());
    QTest::keyClick(target, key.key);
    // ModalResult reads -1 as long as the dialog has not ended, which is what ReturnOnButton
    // expects.
    EXPECT_EQ(dlg->ModalResult(), key.expectedResult);
    EXPECT_EQ(dlg->IsEnded(), key.expectedResult != -1);
}

// Qt gives the main Return key and the keypad's Enter different codes, so each needs its own case.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardTest,
                         ::testing::Values(KeyCase{"Escape", Qt::Key_Escape, false, platform::IDCANCEL},
                                           KeyCase{"Return", Qt::Key_Return, false, platform::IDOK},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter, false, platform::IDOK},
                                           KeyCase{"ReturnOnButton", Qt::Key_Return, true, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
