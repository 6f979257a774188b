// The real program's start on a display: Qt's own options that choose it
// reach the program's check for a display wherever they stand on the
// command line, and that check keeps its connection to the X server until
// Qt has one of its own.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/BusNames.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/QtTestHelpers.h"
#include "tests/support/X11Proxy.h"

using namespace std::chrono_literals;
using testsupport::PrivateBus;
using testsupport::WaitUntil;

namespace {

const QString kPlayer = QStringLiteral(TAVRIX_PROGRAM);
constexpr auto kStartTimeout = 60s;

// The display the tests run on, which the program is told of only on its
// command line.
QString TestDisplay() { return qEnvironmentVariable("DISPLAY"); }

struct DisplayOptions {
    const char* name;
    QStringList arguments;  // "@" stands for the test's X display
};

void PrintTo(const DisplayOptions& options, std::ostream* out) { *out << options.name; }

class DisplayOptionsTest : public ::testing::TestWithParam<DisplayOptions> {};

// Started with no display in its environment, the program finds one only
// through its command line: it starts, as its taking the bus name shows,
// instead of saying that it has no display.
TEST_P(DisplayOptionsTest, ReachTheDisplayCheckWhereverTheyStand)
{
    if (TestDisplay().isEmpty())
        GTEST_SKIP() << "needs an X display to name on the command line";
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    QProcessEnvironment environment = bus.Environment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    QStringList arguments = GetParam().arguments;
    arguments.replaceInStrings(QStringLiteral("@"), TestDisplay());

    QDBusConnection observer = bus.Connect();
    QDBusServiceWatcher watcher(testsupport::kProgId, observer, QDBusServiceWatcher::WatchForRegistration);
    bool offered = false;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&offered] { offered = true; });
    ASSERT_TRUE(observer.interface()->isServiceRegistered(testsupport::kProgId).isValid());  // the watch stands

    QProcess* program = bus.Start(kPlayer, arguments, environment);
    ASSERT_TRUE(WaitUntil([&] { return offered || program->state() == QProcess::NotRunning; }, kStartTimeout));
    EXPECT_TRUE(offered) << "the program ended with " << program->exitCode() << " before taking the bus name";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, DisplayOptionsTest,
    ::testing::Values(
        DisplayOptions{"DisplayLast", {QStringLiteral("-Embedding"), QStringLiteral("-display"), QStringLiteral("@")}},
        DisplayOptions{"DisplayFirst", {QStringLiteral("-display"), QStringLiteral("@"), QStringLiteral("-Embedding")}},
        DisplayOptions{"PlatformLast",
                       {QStringLiteral("/Embedding"), QStringLiteral("-platform"), QStringLiteral("offscreen")}},
        DisplayOptions{"PlatformFirst",
                       {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("/Embedding")}},
        DisplayOptions{"BothLast",
                       {QStringLiteral("-Automation"), QStringLiteral("-platform"), QStringLiteral("xcb"),
                        QStringLiteral("-display"), QStringLiteral("@")}}),
    [](const auto& info) { return std::string(info.param.name); });

// An X server with no other client resets when its last client leaves and
// refuses connections until it is done: the program's check must still hold
// its connection when Qt opens its own. Seen through a display in front of
// the real one, which notes the order in which the connections open and
// close: the check's is the first, Qt's the second.
TEST(DisplayCheck, HoldsItsConnectionUntilQtHasItsOwn)
{
    if (TestDisplay().isEmpty())
        GTEST_SKIP() << "needs an X display";
    testsupport::X11Proxy proxy(TestDisplay());
    if (proxy.Display().isEmpty())
        GTEST_SKIP() << "the X display " << TestDisplay().toStdString() << " has no local socket to stand in front of";
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    QProcessEnvironment environment = bus.Environment();
    proxy.AddTo(environment);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    // Registering needs no window, yet the program connects as for one, and
    // then ends by itself.
    QProcess* program = bus.Start(kPlayer, {QStringLiteral("/Register")}, environment);
    ASSERT_TRUE(WaitUntil([&] { return program->state() == QProcess::NotRunning; }, kStartTimeout));
    EXPECT_EQ(program->exitCode(), 0);
    ASSERT_TRUE(WaitUntil([&] { return proxy.Events().size() >= 4; }));

    EXPECT_EQ(proxy.Events(), (std::vector<std::string>{"open 1", "open 2", "close 1", "close 2"}));
}

}  // namespace
