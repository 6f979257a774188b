// The application object and the automation objects inside the test's own
// process: the start without a bus, the start with a file path, the objects'
// attachment to the player window and their lifetime rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>

#include "app/TavrixVideoPlayer.h"
#include "app/TavrixVideoPlayerDlgAutoProxy.h"
#include "platform/automation/AutomationServer.h"
#include "player/TavrixVideoPlayerDlg.h"
#include "tests/support/ApplicationRun.h"
#include "tests/support/BusNames.h"
#include "tests/support/NameTaker.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/QtTestHelpers.h"
#include "tests/support/ScopedEnvironment.h"

using namespace std::chrono_literals;
using testsupport::CallAndPump;
using testsupport::InitInstanceRunning;
using testsupport::PrivateBus;
using testsupport::ScopedEnvironmentVariable;
using testsupport::WaitUntil;

namespace {

// The iterator pair turns each C string into a std::string; an empty list gives an empty vector,
// the start without arguments.
std::vector<std::string> Arguments(std::initializer_list<const char*> arguments)
{
    return {arguments.begin(), arguments.end()};
}

// Goes by type, not by visibility, so a player window that exists but is hidden counts too.
bool AnyPlayerWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget* w) { return qobject_cast<CTavrixVideoPlayerDlg*>(w) != nullptr; });
}

// --- No session bus ----------------------------------------------------------

class NoBusTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// InitInstance blocks while its warning box is open, so a timer set up beforehand looks for the
// box, records it and answers it. The expectations are checked once InitInstance has returned.
TEST_P(NoBusTest, ShowsWarningAndEndsWithoutWindowOrRegistration)
{
    QTemporaryDir scratch;
    // The path lies in a fresh, empty folder, so there is no socket to connect to. The variable is
    // set before the application object exists.
    ScopedEnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS",
                                      QStringLiteral("unix:path=") + scratch.path() + QStringLiteral("/no-bus-here"));
    // Names a folder that is not created here: if it exists at the end, the start has written a
    // registration into it.
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", scratch.path() + QStringLiteral("/data"));
    CTavrixVideoPlayerApp app;
    app.SetArguments(GetParam());

    struct Seen {
        bool box = false;
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        bool window = false;
    } seen;
    QTimer poll;
    // Runs inside the box's own event loop, the only place where the test gets control while
    // InitInstance waits.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the box appears do nothing, and once it has been recorded later ticks leave
        // the record alone.
        if (!box || seen.box)
            return;
        // Everything is read before the click, because the click closes the box. The search for a
        // player window also has to happen now, while the warning is showing.
        seen = {true, box->text(), box->windowTitle(), box->icon(), box->standardButtons(), AnyPlayerWindow()};
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);

    EXPECT_FALSE(app.InitInstance());
    poll.stop();

    // Stops here without a box, as the comparisons below would only be looking at the default
    // values of the record.
    ASSERT_TRUE(seen.box) << "no message box";
    EXPECT_EQ(seen.text,
              QStringLiteral("OLE initialization failed.  Make sure that the OLE libraries are the correct version."));
    // The box is titled with the running executable's name without its last extension, which here
    // is the test program's.
    EXPECT_EQ(seen.title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_FALSE(seen.window);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_FALSE(QDir(scratch.path() + QStringLiteral("/data")).exists()) << "something was registered";
    EXPECT_EQ(app.ExitInstance(), 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, NoBusTest,
                         ::testing::Values(Arguments({}), Arguments({"/Register"}), Arguments({"-Embedding"})));

// --- With a private bus -------------------------------------------------------

class ApplicationOnBusTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_bus.Address().isEmpty()) << "dbus-daemon did not start"; }

    // The order of these members matters: the bus comes first because the two variables take their
    // values from it, and the application comes last so that it is built with both variables set
    // and destroyed before they go.
    PrivateBus m_bus;
    ScopedEnvironmentVariable m_address{"DBUS_SESSION_BUS_ADDRESS", m_bus.Address()};
    ScopedEnvironmentVariable m_dataHome{"XDG_DATA_HOME", m_bus.DataHome()};
    CTavrixVideoPlayerApp m_app;
};

// The path names a media file, yet the edit field, the stored path and the format context must all
// stay empty: the argument is neither shown nor opened.
TEST_F(ApplicationOnBusTest, FilePathAsOnlyArgumentStartsNormallyAndPlaysNothing)
{
    const QString media =
        QDir::current().relativeFilePath(QStringLiteral(TAVRIX_SOURCE_DIR "/../shared/media/03-bbb_176x144_h263.3gp"));
    m_app.SetArguments({media.toStdString()});

    const bool result = InitInstanceRunning(m_app, [&](CTavrixVideoPlayerDlg& dialog) {
        EXPECT_TRUE(dialog.isVisible());
        // Gives an opening that was only queued at the start time to show itself before the fields
        // are checked.
        testsupport::Pump(300ms);
        const testsupport::PlayerProbe record(dialog);
        EXPECT_EQ(record.m_editFilePath.GetWindowText(), QString());
        EXPECT_TRUE(record.m_strFilePath.isEmpty());
        EXPECT_EQ(record.m_pFormatContext, nullptr);
        EXPECT_EQ(dialog.AutoProxy(), nullptr);
        // A normal start registered before the window came up.
        EXPECT_TRUE(
            QFile::exists(m_bus.ServicesDirectory() + QStringLiteral("/Tavrix_Video_Player.Application.service")));
        dialog.close();
        EXPECT_TRUE(dialog.IsWindowDestroyed() || !dialog.isVisible()) << "the close request did not end the window";
    });

    EXPECT_FALSE(result);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_EQ(m_app.ExitInstance(), 0);
}

// Follows one object through its life: created over the bus, refused a sibling, kept through a
// close request, then released while the file chooser is open. Each stage relies on the state the
// one before it left, so the order cannot change.
TEST_F(ApplicationOnBusTest, EmbeddedStartAttachesItsObjectAndEndsOnlyAsTheRulesSay)
{
    m_app.SetArguments(Arguments({"-Embedding"}));
    QDBusConnection client = m_bus.Connect();

    const bool result = InitInstanceRunning(m_app, [&](CTavrixVideoPlayerDlg& dialog) {
        EXPECT_FALSE(platform::automation::TheLifetime().UserInControl());
        testsupport::NameTaker taker(client, testsupport::kProgId);
        const QDBusMessage first = CallAndPump(client, testsupport::kProgId, testsupport::kFactoryPath,
                                               testsupport::kFactoryInterface, QStringLiteral("CreateObject"));
        ASSERT_EQ(first.type(), QDBusMessage::ReplyMessage) << first.errorMessage().toStdString();
        // The unique name of the program, used for the later calls in place of the well-known one.
        const QString server = taker.Wait();
        // With no argument in the reply, value(0) gives an invalid variant and the path comes out
        // empty, where at(0) would be out of range.
        const QString firstPath = qvariant_cast<QDBusObjectPath>(first.arguments().value(0)).path();
        CTavrixVideoPlayerDlgAutoProxy* firstObject = dialog.AutoProxy();
        ASSERT_NE(firstObject, nullptr);
        EXPECT_EQ(firstObject->m_pDialog, &dialog);
        EXPECT_EQ(platform::automation::TheLifetime().LiveObjects(), 1);

        // Single use: no second object, not even for the same client asking
        // at the program's unique name; the first stays attached.
        const QDBusMessage second = CallAndPump(client, server, testsupport::kFactoryPath,
                                                testsupport::kFactoryInterface, QStringLiteral("CreateObject"));
        EXPECT_EQ(second.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(second.errorName().toStdString(), "Tavrix_Video_Player.Error.SingleUse");
        EXPECT_EQ(dialog.AutoProxy(), firstObject);
        EXPECT_EQ(platform::automation::TheLifetime().LiveObjects(), 1);

        // A close request while attached only hides the window.
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.IsWindowDestroyed());

        // The last object goes while the file chooser is open, which disables
        // the window: it stays, and the user is in control from now on.
        dialog.ShowWindow(true);
        // Choosing a file only stores its path and shows it, so one that is no video will do.
        const QString chosen = QStringLiteral(TAVRIX_SOURCE_DIR "/README.md");
        bool releasedWhileChoosing = false;
        // Armed before the chooser opens, because OnBnClickedOpen does not return until the
        // chooser is answered; the timer fires in the chooser's event loop.
        QTimer::singleShot(100, [&] {
            EXPECT_FALSE(dialog.IsWindowEnabled());
            EXPECT_EQ(
                CallAndPump(client, server, firstPath, testsupport::kObjectInterface, QStringLiteral("Release")).type(),
                QDBusMessage::ReplyMessage);
            EXPECT_EQ(dialog.AutoProxy(), nullptr);
            EXPECT_EQ(platform::automation::TheLifetime().LiveObjects(), 0);
            EXPECT_TRUE(platform::automation::TheLifetime().UserInControl());
            releasedWhileChoosing = true;
            // Answered only after the release, so that the window is still disabled when the last
            // object goes.
            testsupport::AnswerNextFileChooser(chosen);
        });
        dialog.OnBnClickedOpen();
        // Shows that the timer's checks really ran; without it, a chooser that closed early would
        // skip them unnoticed.
        EXPECT_TRUE(releasedWhileChoosing);
        EXPECT_EQ(testsupport::PlayerProbe(dialog).m_staticStatus.GetWindowText(), QStringLiteral("Selected.\n"));
        // Leaves time for a destruction that was merely put off until the chooser closed; the
        // window must survive that too.
        testsupport::Pump(100ms);
        EXPECT_FALSE(dialog.IsWindowDestroyed());
        EXPECT_TRUE(dialog.isVisible());

        // With no object attached, a close request ends the window.
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
    });

    EXPECT_FALSE(result);
    EXPECT_EQ(m_app.ExitInstance(), 0);
}

// The counterpart of the release during the file chooser: here the window is enabled, so the
// release of the last object destroys it and InitInstance returns without any close request.
TEST_F(ApplicationOnBusTest, ReleasingLastObjectDestroysEnabledWindow)
{
    m_app.SetArguments(Arguments({"/Automation"}));
    QDBusConnection client = m_bus.Connect();

    const bool result = InitInstanceRunning(m_app, [&](CTavrixVideoPlayerDlg& dialog) {
        testsupport::NameTaker taker(client, testsupport::kProgId);
        const QDBusMessage created = CallAndPump(client, testsupport::kProgId, testsupport::kFactoryPath,
                                                 testsupport::kFactoryInterface, QStringLiteral("CreateObject"));
        ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
        const QString path = qvariant_cast<QDBusObjectPath>(created.arguments().value(0)).path();
        EXPECT_EQ(
            CallAndPump(client, taker.Wait(), path, testsupport::kObjectInterface, QStringLiteral("Release")).type(),
            QDBusMessage::ReplyMessage);
        EXPECT_TRUE(dialog.IsWindowDestroyed()) << "the window outlived the last object";
    });

    EXPECT_FALSE(result);
    EXPECT_EQ(m_app.ExitInstance(), 0);
}

// --- Objects and the dialog, without a bus ---------------------------------------

TEST(AutoProxyTest, DialogDestroyedFirstLeavesEveryObjectDetached)
{
    CTavrixVideoPlayerApp app;
    auto* dialog = new CTavrixVideoPlayerDlg;
    // Set by hand, as InitInstance does not run; the objects find their dialog through the
    // application's main window.
    app.m_pMainWnd = dialog;

    CTavrixVideoPlayerDlgAutoProxy* first = CTavrixVideoPlayerDlgAutoProxy::CreateObject();
    CTavrixVideoPlayerDlgAutoProxy* second = CTavrixVideoPlayerDlgAutoProxy::CreateObject();
    // The dialog points back only to the newest object, while the first still points to the
    // dialog. Its destruction must therefore clear the pointers of both, not just of the one it
    // knows as AutoProxy.
    EXPECT_EQ(dialog->AutoProxy(), second);
    EXPECT_EQ(first->m_pDialog, dialog);
    EXPECT_EQ(platform::automation::TheLifetime().LiveObjects(), 2);

    delete dialog;
    // The application would otherwise keep a pointer to the deleted dialog.
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(first->m_pDialog, nullptr);
    EXPECT_EQ(second->m_pDialog, nullptr);

    // Their later release touches no dialog (the sanitizers watch this).
    second->OnFinalRelease();
    first->OnFinalRelease();
    EXPECT_EQ(platform::automation::TheLifetime().LiveObjects(), 0);
}

// With no main window there is nothing to attach to, but the object still counts as live until its
// final release, so the lifetime count does not depend on a dialog.
TEST(AutoProxyTest, ObjectWithoutPlayerWindowStaysUnattachedButCounts)
{
    CTavrixVideoPlayerApp app;
    CTavrixVideoPlayerDlgAutoProxy* object = CTavrixVideoPlayerDlgAutoProxy::CreateObject();
    EXPECT_EQ(object->m_pDialog, nullptr);
    EXPECT_EQ(platform::automation::TheLifetime().LiveObjects(), 1);
    object->OnFinalRelease();
    EXPECT_EQ(platform::automation::TheLifetime().LiveObjects(), 0);
}

}  // namespace
