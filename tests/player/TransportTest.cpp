// The transport commands through the real window: real clicks, the chooser
// answered like a user would, the buttons and the status line after each.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <optional>

#include "player/TimerIds.h"
#include "tests/support/LibraryFailures.h"
#include "tests/support/PlayerFixture.h"

using testsupport::MediaPath;

namespace {

// The rows of the button table, as Open, Play, Pause, Resume, Stop, Exit.
constexpr player::ButtonStates kIdleRow{true, false, false, false, false, true};
constexpr player::ButtonStates kChosenRow{false, true, false, false, false, true};
constexpr player::ButtonStates kPlayingRow{false, false, true, false, true, false};
constexpr player::ButtonStates kPausedRow{false, false, false, true, true, false};
constexpr player::ButtonStates kStoppedRow{true, false, false, false, false, true};
constexpr player::ButtonStates kEndedRow{false, false, false, false, false, false};

class TransportTest : public testsupport::PlayerFixture {};

TEST_F(TransportTest, EachCommandSetsItsRowOfTheButtonTable)
{
    EXPECT_EQ(Buttons(), kIdleRow);
    EXPECT_TRUE(dlg->GetLastResult());

    const QString clip = MediaPath("h264_bframes.mp4");
    testsupport::AnswerNextFileChooser(clip);
    Click(rec->m_btnOpen);
    EXPECT_EQ(rec->m_editFilePath.GetWindowText(), clip);
    EXPECT_EQ(Status(), "Selected.\n");
    EXPECT_EQ(Buttons(), kChosenRow);
    EXPECT_TRUE(rec->m_bPaused);
    EXPECT_TRUE(rec->m_bStopped);

    Click(rec->m_btnPlay);
    EXPECT_EQ(Status(), "Opened.\n");
    EXPECT_EQ(Buttons(), kPlayingRow);
    EXPECT_FALSE(rec->m_bPaused);
    EXPECT_FALSE(rec->m_bStopped);

    Click(rec->m_btnPause);
    EXPECT_EQ(Status(), "Paused.\n");
    EXPECT_EQ(Buttons(), kPausedRow);

    Click(rec->m_btnResume);
    EXPECT_EQ(Status(), "Resumed.\n");
    EXPECT_EQ(Buttons(), kPlayingRow);

    // Stop while playing, and Stop while paused: the pause flag stays as it was.
    Click(rec->m_btnStop);
    EXPECT_EQ(Status(), "Stoped.\n");
    EXPECT_EQ(Buttons(), kStoppedRow);
    EXPECT_FALSE(rec->m_bPaused) << "Stop while playing set the pause flag";
    EXPECT_TRUE(rec->m_bStopped);
    testsupport::AnswerNextFileChooser(clip);
    Click(rec->m_btnOpen);
    Click(rec->m_btnPlay);
    Click(rec->m_btnPause);
    Click(rec->m_btnStop);
    EXPECT_EQ(Status(), "Stoped.\n");
    EXPECT_EQ(Buttons(), kStoppedRow);
    EXPECT_TRUE(rec->m_bPaused) << "Stop leaves the pause flag as it was";
    EXPECT_TRUE(rec->m_bStopped);
    EXPECT_EQ(rec->m_pCodecContext, nullptr);
    EXPECT_EQ(rec->m_pFormatContext, nullptr);
    EXPECT_EQ(rec->m_strFilePath, clip) << "the path survives Stop";

    // The next Play of the same path clears both flags again.
    testsupport::AnswerNextFileChooser(clip);
    Click(rec->m_btnOpen);
    Click(rec->m_btnPlay);
    EXPECT_EQ(Status(), "Opened.\n");
    EXPECT_FALSE(rec->m_bPaused);
    EXPECT_FALSE(rec->m_bStopped);
}

// Choosing a file marks the player paused and stopped whatever it was
// before (here playing, with both flags clear).
TEST_F(TransportTest, ChoosingAFileSetsBothFlagsFromAnyState)
{
    OpenDirectly(MediaPath("h264_bframes.mp4"));
    ASSERT_FALSE(rec->m_bPaused);
    ASSERT_FALSE(rec->m_bStopped);
    const QString other = MediaPath("vp9.webm");
    testsupport::AnswerNextFileChooser(other);
    dlg->SelectFile();
    EXPECT_EQ(Status(), "Selected.\n");
    EXPECT_TRUE(dlg->GetLastResult());
    EXPECT_TRUE(rec->m_bPaused);
    EXPECT_TRUE(rec->m_bStopped);
    EXPECT_EQ(rec->m_strFilePath, other);
    EXPECT_EQ(rec->m_editFilePath.GetWindowText(), other);
}

TEST_F(TransportTest, CancelledChooserChangesNothingButTheResult)
{
    dlg->SetStatus(u"Stoped.\n", true);
    rec->m_editFilePath.SetWindowText(QStringLiteral("/earlier/choice.mp4"));
    testsupport::AnswerNextFileChooser(QString());
    Click(rec->m_btnOpen);
    EXPECT_FALSE(dlg->GetLastResult());
    EXPECT_EQ(Status(), "Stoped.\n");
    EXPECT_EQ(rec->m_editFilePath.GetWindowText(), "/earlier/choice.mp4");
    EXPECT_EQ(Buttons(), kIdleRow);
}

TEST_F(TransportTest, TheChooserIsModalToThePlayerAndTicksGoOnWithTheStateLockHeld)
{
    int memoryChecks = 0;
    platform::SetMemoryStatusQuery([&memoryChecks](platform::MemoryStatus& status) {
        ++memoryChecks;
        status.totalBytes = 1000;
        status.availableBytes = 900;
        return true;
    });
    bool nestedTickRan = false;
    bool ownerDisabled = false;
    QWidget* chooserParent = nullptr;
    player::ButtonStates buttonsWhileOpen{};
    // While the chooser is open: a render tick and a paint take the state
    // lock again on the same thread, and the memory timer keeps ticking.
    QTimer::singleShot(50, [&]() {
        if (QWidget* chooser = QApplication::activeModalWidget())
            chooserParent = chooser->parentWidget();
        ownerDisabled = !dlg->IsWindowEnabled();
        buttonsWhileOpen = Buttons();
        dlg->OnTimer(TIMER_RENDER);
        dlg->OnPaint();
        platform::SingleLock again(rec->m_stateLock);
        nestedTickRan = true;
    });
    // Keep the chooser open long enough for a memory tick, then cancel it.
    QTimer::singleShot(1500, [] { testsupport::AnswerNextFileChooser(QString()); });
    Click(rec->m_btnOpen);
    EXPECT_TRUE(nestedTickRan);
    EXPECT_GE(memoryChecks, 1) << "the memory timer ticked inside the chooser";
    EXPECT_EQ(chooserParent, dlg.get()) << "the chooser belongs to the player window";
    EXPECT_TRUE(ownerDisabled) << "the player window is disabled while its chooser is open";
    EXPECT_EQ(buttonsWhileOpen, kIdleRow) << "the buttons keep their own states meanwhile";
    EXPECT_TRUE(dlg->IsWindowEnabled());
    EXPECT_TRUE(dlg->isEnabled());
}

// Every way opening can fail: the files that make a step fail, and, for
// the steps that fail only when memory runs out, that failure made on
// purpose (the file itself is good then). Each leaves both handles null,
// Play and Exit offered, and a good file plays afterwards.
struct PlayFailure {
    const char* name;
    const char* file;  // "" for an empty path
    const char16_t* message;
    std::optional<testsupport::LibraryCall> outOfMemory;
    friend void PrintTo(const PlayFailure& f, std::ostream* os) { *os << f.name; }
};

class PlayFailureTest : public TransportTest, public ::testing::WithParamInterface<PlayFailure> {};

TEST_P(PlayFailureTest, ReportsTheFailingStepAndKeepsPlayAndExitOffered)
{
    const PlayFailure failure = GetParam();
    const QString path = failure.file[0] ? MediaPath(failure.file) : QString();
    if (!QFileInfo::exists(path)) {
        // The chooser offers existing files only: set the path as if the
        // file had gone after it was chosen.
        rec->m_strFilePath = path;
        rec->m_btnOpen.EnableWindow(false);
        rec->m_btnPlay.EnableWindow(true);
    } else {
        testsupport::AnswerNextFileChooser(path);
        Click(rec->m_btnOpen);
    }
    const player::ButtonStates before = Buttons();

    {
        std::optional<testsupport::LibraryFailure> outOfMemory;
        if (failure.outOfMemory)
            outOfMemory.emplace(*failure.outOfMemory);
        for (int attempt = 0; attempt < 2; ++attempt) {  // the retry behaves the same
            Click(rec->m_btnPlay);
            EXPECT_EQ(Status(), QString::fromUtf16(failure.message));
            EXPECT_FALSE(dlg->GetLastResult());
            EXPECT_EQ(Buttons(), before);
            EXPECT_EQ(rec->m_pFormatContext, nullptr);
            EXPECT_EQ(rec->m_pCodecContext, nullptr);
            EXPECT_FALSE(rec->m_bStopped);
            EXPECT_TRUE(rec->m_bPaused);
        }
        if (outOfMemory) {
            EXPECT_EQ(outOfMemory->Failed(), 2) << "the failure was not the one made on purpose";
        }
    }
    // The pumps find nothing to work on.
    dlg->ReadPacket();
    dlg->ReceiveFrame();
    EXPECT_FALSE(rec->m_bReadingPacket);
    EXPECT_EQ(rec->m_frameQueue.Size(), 0u);

    // Nothing of the failed attempts stands in the way of a good file.
    rec->m_strFilePath = MediaPath("h264_bframes.mp4");
    Click(rec->m_btnPlay);
    EXPECT_EQ(Status(), "Opened.\n");
    EXPECT_EQ(Buttons(), kPlayingRow);
    EXPECT_NE(rec->m_pFormatContext, nullptr);
    EXPECT_NE(rec->m_pCodecContext, nullptr);
}

using testsupport::LibraryCall;

INSTANTIATE_TEST_SUITE_P(
    Steps, PlayFailureTest,
    ::testing::Values(PlayFailure{"FormatContextOutOfMemory", "h264_bframes.mp4",
                                  u"Could not allocate memory for the input format context.\n",
                                  LibraryCall::FormatContextAlloc},
                      PlayFailure{"EmptyPath", "", u"Could not open the input file.\n", {}},
                      PlayFailure{"EmptyFile", "empty.mp4", u"Could not open the input file.\n", {}},
                      PlayFailure{"RandomBytes", "random.bin", u"Could not open the input file.\n", {}},
                      PlayFailure{"MissingFile", "missing.mp4", u"Could not open the input file.\n", {}},
                      PlayFailure{"StreamInfoOutOfMemory", "h264_bframes.mp4", u"Unable to find stream info.\n",
                                  LibraryCall::FindStreamInfo},
                      PlayFailure{"AudioOnly", "audio_only.ogg", u"Failed to find best stream.\n", {}},
                      PlayFailure{"VideoWithoutDecoder", "unknown_codec.avi", u"Failed to find best stream.\n", {}},
                      PlayFailure{"DecoderOutOfMemory", "h264_bframes.mp4", u"Failed to allocate decoder.\n",
                                  LibraryCall::DecoderContextAlloc},
                      PlayFailure{"ParametersOutOfMemory", "h264_bframes.mp4",
                                  u"Can not copy input video codec parameters to video decoder context.\n",
                                  LibraryCall::CopyParameters},
                      PlayFailure{"DecoderRefusesToOpen", "rawvideo_bad_depth.avi", u"Failed to open codec.\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransportTest, ExitStopsThenEndsTheDialogWithOk)
{
    testsupport::AnswerNextFileChooser(MediaPath("h264_bframes.mp4"));
    Click(rec->m_btnOpen);
    ASSERT_EQ(Status(), "Selected.\n");
    dlg->ClearStatusTexts();
    Click(rec->m_btnExit);
    EXPECT_EQ(dlg->StatusTexts(), QStringList{"Stoped.\n"}) << "Exit runs Stop first";
    EXPECT_TRUE(dlg->GetLastResult());
    EXPECT_EQ(Buttons(), kEndedRow);
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->ModalResult(), platform::IDOK);
    EXPECT_FALSE(dlg->isVisible());
}

// Where the focus is after a command that disables the focused button: on
// the first button the command enabled, never where Qt's tab chain leads.
TEST_F(TransportTest, FocusGoesToTheFirstEnabledButtonOfTheNewRow)
{
    dlg->activateWindow();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dlg->isActiveWindow(); }));
    const QString clip = MediaPath("h264_bframes.mp4");

    // Open by pointer; the cancelled chooser gives the focus back to Open.
    testsupport::AnswerNextFileChooser(QString());
    Click(rec->m_btnOpen);
    EXPECT_EQ(dlg->focusWidget(), rec->m_btnOpen.Widget()) << "after a cancelled chooser";

    struct Step {
        const char* command;
        platform::Button* pressed;
        platform::Button* focused;  // null: no control has the focus
    };
    const Step steps[] = {
        {"Open", &rec->m_btnOpen, &rec->m_btnPlay},     {"Play", &rec->m_btnPlay, &rec->m_btnPause},
        {"Pause", &rec->m_btnPause, &rec->m_btnResume}, {"Resume", &rec->m_btnResume, &rec->m_btnPause},
        {"Stop", &rec->m_btnStop, &rec->m_btnOpen},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        QWidget* button = step.pressed->Widget();
        button->setFocus();
        ASSERT_EQ(dlg->focusWidget(), button);
        if (step.pressed == &rec->m_btnOpen)
            testsupport::AnswerNextFileChooser(clip);
        QTest::keyClick(button, Qt::Key_Space);  // the focused button's own key
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(dlg->focusWidget(), step.focused->Widget());
    }

    // A button disabled outside a command takes the focus with it: no
    // control of the window has the focus, and Enter confirms the dialog.
    rec->m_btnOpen.Widget()->setFocus();
    rec->m_btnOpen.EnableWindow(false);
    EXPECT_EQ(dlg->focusWidget(), nullptr);
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    EXPECT_EQ(dlg->ModalResult(), platform::IDOK);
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
    dlg->activateWindow();
    QWidget* target = rec->m_editFilePath.Widget();
    if (key.focusOnButton)
        target = rec->m_btnOpen.Widget();
    target->setFocus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return target->hasFocus(); }));

    if (key.focusOnButton)
        testsupport::AnswerNextFileChooser(QString());
    QTest::keyClick(target, key.key);
    EXPECT_EQ(dlg->ModalResult(), key.expectedResult);
    EXPECT_EQ(dlg->IsEnded(), key.expectedResult != -1);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardTest,
                         ::testing::Values(KeyCase{"Escape", Qt::Key_Escape, false, platform::IDCANCEL},
                                           KeyCase{"Return", Qt::Key_Return, false, platform::IDOK},
                                           KeyCase{"KeypadEnter", Qt::Key_Enter, false, platform::IDOK},
                                           KeyCase{"ReturnOnButton", Qt::Key_Return, true, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
