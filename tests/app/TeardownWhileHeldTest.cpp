// The teardown while an automation client holds the player and a file
// plays: the real application started for automation on a private bus, a
// client of the test holding its object, the window on the X display with
// its video surface and the audio device. Every way the user ends the
// window releases everything first and then only hides it.
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QEvent>
#include <QTest>
#include <array>
#include <chrono>
#include <functional>

#include "app/TavrixVideoPlayerDlgAutoProxy.h"
#include "platform/automation/AutomationServer.h"
#include "tests/support/AlsaEnvironment.h"
#include "tests/support/ApplicationRun.h"
#include "tests/support/BusNames.h"
#include "tests/support/NameTaker.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/QtTestHelpers.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScreenGrabs.h"
#include "tests/support/TestMedia.h"

using namespace std::chrono_literals;

namespace {

// What the player still held when its window was hidden.
struct HeldAtHide {
    bool hidden = false;
    bool audioDevice = true;
    std::array<bool, 4> surface{true, true, true, true};
    uint64_t queuedFrames = 1;
    bool media = true;
};

// Takes stock of the player at the moment its window is hidden.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(CTavrixVideoPlayerDlg& dialog) : m_dialog(dialog) { dialog.installEventFilter(this); }
    ~HideWatcher() override { m_dialog.removeEventFilter(this); }
    const HeldAtHide& Held() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Hide && !m_held.hidden) {
            m_held.hidden = true;
            const testsupport::PlayerProbe record(m_dialog);
            m_held.audioDevice = record.m_pDirectSound != nullptr;
            const auto fields = testsupport::SurfaceFields(m_dialog);
            for (size_t i = 0; i < fields.size(); ++i)
                m_held.surface[i] = fields[i] != nullptr;
            m_held.queuedFrames = record.m_frameQueue.Size();
            m_held.media = record.m_pFormatContext || record.m_pCodecContext;
        }
        return false;
    }

private:
    CTavrixVideoPlayerDlg& m_dialog;
    HeldAtHide m_held;
};

struct Ending {
    const char* name;
    std::function<void(CTavrixVideoPlayerDlg&)> end;
    bool isExit;
    friend void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }
};

class TeardownWhileHeldTest : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override { ASSERT_FALSE(m_bus.Address().isEmpty()) << "dbus-daemon did not start"; }

    const testsupport::AlsaConfiguration m_nullDevice{testsupport::kNullAlsaDevice};
    testsupport::PrivateBus m_bus;
    testsupport::ScopedEnvironmentVariable m_address{"DBUS_SESSION_BUS_ADDRESS", m_bus.Address()};
    testsupport::ScopedEnvironmentVariable m_dataHome{"XDG_DATA_HOME", m_bus.DataHome()};
    CTavrixVideoPlayerApp m_app;
};

TEST_P(TeardownWhileHeldTest, ReleasesEverythingThenOnlyHidesTheWindow)
{
    const Ending ending = GetParam();
    m_app.SetArguments({"-Embedding"});
    QDBusConnection client = m_bus.Connect();

    const bool result = testsupport::InitInstanceRunning(m_app, [&](CTavrixVideoPlayerDlg& dialog) {
        const testsupport::PlayerProbe record(dialog);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return dialog.isVisible(); }));
        testsupport::NameTaker taker(client, testsupport::kProgId);
        const QDBusMessage created =
            testsupport::CallAndPump(client, testsupport::kProgId, testsupport::kFactoryPath,
                                     testsupport::kFactoryInterface, QStringLiteral("CreateObject"));
        ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
        ASSERT_NE(dialog.AutoProxy(), nullptr);
        ASSERT_NE(record.m_pDirectSound, nullptr);
        ASSERT_NE(record.m_pSwapChain, nullptr);

        record.m_strFilePath = testsupport::MediaPath("h264_bframes.mp4");
        dialog.OnBnClickedPlay();
        ASSERT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Opened.\n"));
        // Decoding runs ahead of the 20 frames a second shown.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return record.m_frameQueue.Size() >= 3; }));

        // A report no teardown step would make, with a result none would
        // leave; the render tick has reported by now, and no tick runs
        // between this and the ending.
        dialog.SetStatus(u"Resumed.\n", false);
        HideWatcher watcher(dialog);
        ending.end(dialog);
        testsupport::Pump(100ms);

        const HeldAtHide& held = watcher.Held();
        ASSERT_TRUE(held.hidden) << "the window was not hidden";
        EXPECT_FALSE(held.audioDevice) << "the audio device outlived the hiding";
        for (size_t i = 0; i < held.surface.size(); ++i)
            EXPECT_FALSE(held.surface[i]) << "video surface field " << i << " outlived the hiding";
        EXPECT_EQ(held.queuedFrames, 0u);
        EXPECT_FALSE(held.media) << "the media outlived the hiding";
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.IsEnded()) << "the dialog ended while a client holds it";
        EXPECT_FALSE(dialog.IsWindowDestroyed());
        EXPECT_EQ(platform::automation::TheLifetime().LiveObjects(), 1);
        if (ending.isExit) {
            EXPECT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Stoped.\n"));
            EXPECT_TRUE(dialog.GetLastResult());
            for (platform::Button* button : {&record.m_btnOpen, &record.m_btnPlay, &record.m_btnPause,
                                             &record.m_btnResume, &record.m_btnStop, &record.m_btnExit})
                EXPECT_FALSE(button->IsWindowEnabled()) << button->GetWindowText().toStdString();
        } else {
            EXPECT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Resumed.\n")) << "the teardown reported";
            EXPECT_FALSE(dialog.GetLastResult());
        }

        // The client lets go: the hidden window goes, and the modal run ends.
        const QString path = qvariant_cast<QDBusObjectPath>(created.arguments().value(0)).path();
        EXPECT_EQ(testsupport::CallAndPump(client, taker.Wait(), path, testsupport::kObjectInterface,
                                           QStringLiteral("Release"))
                      .type(),
                  QDBusMessage::ReplyMessage);
        EXPECT_TRUE(dialog.IsWindowDestroyed());
    });

    EXPECT_FALSE(result);
    EXPECT_EQ(m_app.ExitInstance(), 0);
}

// Enter with the focus on the path field (no button focused) is OK.
void PressEnterOnPathField(CTavrixVideoPlayerDlg& dialog)
{
    QWidget* field = testsupport::PlayerProbe(dialog).m_editFilePath.Widget();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TeardownWhileHeldTest,
    ::testing::Values(Ending{"CloseRequest", [](CTavrixVideoPlayerDlg& d) { d.close(); }, false},
                      Ending{"Escape", [](CTavrixVideoPlayerDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
                      Ending{"Ok", PressEnterOnPathField, false},
                      // Exit's button is off while a file plays; its handler runs as a click would.
                      Ending{"Exit", [](CTavrixVideoPlayerDlg& d) { d.OnBnClickedExit(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
