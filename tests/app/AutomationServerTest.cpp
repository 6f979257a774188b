// The real program on a private session bus: its registration switches,
// its start by the bus for a client, and the lifetime of the objects it
// serves.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/BusNames.h"
#include "tests/support/NameTaker.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/QtTestHelpers.h"
#include "tests/support/X11Windows.h"

// Argument lists read as the command line they are, in test names too.
void PrintTo(const QStringList& arguments, std::ostream* out)
{
    *out << '"' << arguments.join(QLatin1Char(' ')).toStdString() << '"';
}

using namespace std::chrono_literals;
using namespace testsupport;
using testsupport::PrivateBus;
using testsupport::ProcessGone;
using testsupport::WaitUntil;

namespace {

const QString kProgram = QStringLiteral(TAVRIX_PROGRAM);
// Starting a program under the sanitizers on a busy machine can be slow,
// and so can its window on an X server that gets little of the processor.
constexpr int kCallTimeoutMs = 60000;
constexpr auto kProcessTimeout = 60s;

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// Waits for the program to end (waitForFinished alone says false for one
// that has already ended).
bool Finished(QProcess* program)
{
    return program->state() == QProcess::NotRunning ||
           program->waitForFinished(static_cast<int>(std::chrono::milliseconds(kProcessTimeout).count()));
}

QDBusMessage Call(QDBusConnection& connection, const QString& service, const QString& path, const QString& interface,
                  const QString& member)
{
    return connection.call(QDBusMessage::createMethodCall(service, path, interface, member), QDBus::Block,
                           kCallTimeoutMs);
}

// What introspection XML declares, read here on its own terms: whether it
// is well formed, its document element, the members of each interface (as
// "method Play", "property Volume", ...) and the text of its comments.
struct Introspection {
    bool wellFormed = false;
    QString root;
    std::map<std::string, std::vector<std::string>> interfaces;
    QStringList comments;
};

Introspection ReadIntrospection(const QString& xml)
{
    Introspection read;
    QXmlStreamReader reader(xml);
    std::string interface;  // the one the reader is inside, or empty
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isComment()) {
            read.comments << reader.text().toString();
        } else if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            if (read.root.isEmpty())
                read.root = name;
            if (name == QLatin1String("interface")) {
                interface = reader.attributes().value(QLatin1String("name")).toString().toStdString();
                read.interfaces[interface];
            } else if (!interface.empty() && name != QLatin1String("arg") && name != QLatin1String("annotation")) {
                read.interfaces[interface].push_back(
                    (name + QLatin1Char(' ') + reader.attributes().value(QLatin1String("name")).toString())
                        .toStdString());
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("interface")) {
            interface.clear();
        }
    }
    read.wellFormed = !reader.hasError();
    return read;
}

// The interface file as a client reads it: the one interface of the
// player's objects, with no members, from version 1.0 of the player's type
// library.
void ExpectTheInterfaceFile(const QString& path)
{
    const Introspection file = ReadIntrospection(QString::fromUtf8(ReadFile(path)));
    ASSERT_TRUE(file.wellFormed) << path.toStdString() << " is no well-formed XML";
    EXPECT_EQ(file.root, QStringLiteral("node"));
    EXPECT_EQ(file.interfaces,
              (std::map<std::string, std::vector<std::string>>{{"Tavrix_Video_Player.ITavrix_Video_Player", {}}}));
    EXPECT_EQ(file.comments.filter(QStringLiteral("Tavrix_Video_Player 1.0:")).size(), 1)
        << "no version 1.0 in " << file.comments.join(QLatin1Char('|')).toStdString();
}

class AutomationServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_bus.Address().isEmpty()) << "dbus-daemon did not start"; }

    void TearDown() override
    {
        for (const QString& report : m_bus.SanitizerReports())
            ADD_FAILURE() << report.toStdString();
    }

    QString ActivationFile() const
    {
        return m_bus.ServicesDirectory() + QStringLiteral("/Tavrix_Video_Player.Application.service");
    }
    QString InterfaceFile() const
    {
        return m_bus.DataHome() + QStringLiteral("/dbus-1/interfaces/Tavrix_Video_Player.ITavrix_Video_Player.xml");
    }
    static QByteArray ExpectedActivationFile()
    {
        return "[D-BUS Service]\nName=Tavrix_Video_Player.Application\nExec='" + QFile::encodeName(kProgram) +
               "' -Embedding\n";
    }

    // Runs the program with the arguments and expects it to end by itself,
    // without a window to close, and cleanly.
    void RunToEnd(const QStringList& arguments) { RunToEnd(arguments, m_bus.Environment()); }
    void RunToEnd(const QStringList& arguments, const QProcessEnvironment& environment)
    {
        QProcess* program = m_bus.Start(kProgram, arguments, environment);
        ASSERT_TRUE(Finished(program)) << "the program did not end by itself";
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0);
    }

    // Asks the bus for an object of the class; the bus starts the program
    // when nobody owns the well-known name.
    struct Created {
        QDBusMessage reply;
        QString server;  // the program's unique name
        QString path;
        qint64 pid = 0;
    };
    Created CreateObject(QDBusConnection& client, const QString& service = kProgId)
    {
        Created created;
        testsupport::NameTaker taker(client, service);
        created.reply = Call(client, service, kFactoryPath, kFactoryInterface, QStringLiteral("CreateObject"));
        if (created.reply.type() != QDBusMessage::ReplyMessage || created.reply.arguments().size() != 1)
            return created;
        created.server = taker.Wait();
        created.path = qvariant_cast<QDBusObjectPath>(created.reply.arguments().at(0)).path();
        created.pid = m_bus.PidOf(created.server);
        return created;
    }

    // The process that owns the well-known name, or 0.
    qint64 OwnerPid(QDBusConnection& client)
    {
        const QDBusReply<QString> owner = client.interface()->serviceOwner(kProgId);
        return owner.isValid() ? m_bus.PidOf(owner.value()) : 0;
    }

    static QDBusMessage Release(QDBusConnection& client, const Created& object)
    {
        return Call(client, object.server, object.path, kObjectInterface, QStringLiteral("Release"));
    }

    PrivateBus m_bus;
};

std::string ArgumentsName(const ::testing::TestParamInfo<QStringList>& info)
{
    std::string name;
    for (const QChar c : info.param.join(QLatin1Char(' ')))
        name += c.isLetterOrNumber() && c.unicode() < 128 ? static_cast<char>(c.unicode()) : '_';
    return name.empty() ? std::string("none") : name;
}

// --- Registration switches ------------------------------------------------

class RegistrationSwitchTest : public AutomationServerTest, public ::testing::WithParamInterface<QStringList> {};

TEST_P(RegistrationSwitchTest, WritesBothFilesAndEndsWithoutWindow)
{
    WriteFile(ActivationFile(), "stale");
    RunToEnd(GetParam());

    EXPECT_EQ(ReadFile(ActivationFile()), ExpectedActivationFile());
    ExpectTheInterfaceFile(InterfaceFile());
    // The interfaces folder did not exist: it is the user's alone.
    EXPECT_EQ(QFileInfo(QFileInfo(InterfaceFile()).path()).permissions() & 0x0077, 0)
        << "group or others may use the new folder";
}

INSTANTIATE_TEST_SUITE_P(Switches, RegistrationSwitchTest,
                         ::testing::Values(QStringList{QStringLiteral("/Register")},
                                           QStringList{QStringLiteral("-regserver")},
                                           QStringList{QStringLiteral("/RegisterPerUser")},
                                           QStringList{QStringLiteral("/Unregister"), QStringLiteral("/Register")}),
                         ArgumentsName);

// --- Without a display --------------------------------------------------------

// Over SSH or on a text console: no X11 or Wayland display, and no platform
// chosen for Qt. The registration switches do their work and end with 0;
// a start that needs the window says so and ends with 1, not with Qt's abort.
struct NoDisplayStart {
    const char* name;
    QStringList arguments;
    bool withBus;
    bool registeredBefore;
    int exitCode;
    bool registeredAfter;
    const char* saysOnStandardError;  // a part of what it writes there, or "" for nothing
    friend void PrintTo(const NoDisplayStart& s, std::ostream* os) { *os << s.name; }
};

class NoDisplayTest : public AutomationServerTest, public ::testing::WithParamInterface<NoDisplayStart> {};

TEST_P(NoDisplayTest, RegistrationWorksAndTheWindowSaysItNeedsADisplay)
{
    const NoDisplayStart start = GetParam();
    if (start.registeredBefore) {
        WriteFile(ActivationFile(), ExpectedActivationFile());
        WriteFile(InterfaceFile(), ReadFile(QStringLiteral(TAVRIX_TYPELIB_SOURCE)));
    }
    QProcessEnvironment environment = m_bus.Environment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    if (!start.withBus)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + m_bus.Root() + QStringLiteral("/no-bus-here"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(m_bus.Root());
    program.start(kProgram, start.arguments);
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end by itself";
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), start.exitCode) << errors.toStdString();
    EXPECT_EQ(QFile::exists(ActivationFile()), start.registeredAfter);
    EXPECT_EQ(QFile::exists(InterfaceFile()), start.registeredAfter);
    if (start.registeredAfter) {
        EXPECT_EQ(ReadFile(ActivationFile()), ExpectedActivationFile());
    }
    if (start.saysOnStandardError[0]) {
        EXPECT_TRUE(errors.contains(QString::fromUtf8(start.saysOnStandardError))) << errors.toStdString();
    } else {
        EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    }
}

constexpr char kNeedsADisplay[] = "no display for the player's window";
constexpr char kNoBus[] = "OLE initialization failed.  Make sure that the OLE libraries are the correct version.";

INSTANTIATE_TEST_SUITE_P(
    Starts, NoDisplayTest,
    ::testing::Values(
        NoDisplayStart{"Register", {QStringLiteral("/Register")}, true, false, 0, true, ""},
        NoDisplayStart{"RegserverPerUser", {QStringLiteral("-RegserverPerUser")}, true, false, 0, true, ""},
        NoDisplayStart{"Unregister", {QStringLiteral("/Unregister")}, true, true, 0, false, ""},
        NoDisplayStart{"UnregserverPerUser", {QStringLiteral("-unregserverperuser")}, true, true, 0, false, ""},
        // The bus cannot be reached either: the report goes to standard error.
        NoDisplayStart{"RegisterWithoutBus", {QStringLiteral("/Register")}, false, false, 0, false, kNoBus},
        NoDisplayStart{"NormalStart", {}, true, false, 1, false, kNeedsADisplay},
        NoDisplayStart{"Embedding", {QStringLiteral("-Embedding")}, true, false, 1, false, kNeedsADisplay},
        // An automation start comes before the registration switch.
        NoDisplayStart{"EmbeddingAndRegister",
                       {QStringLiteral("/Embedding"), QStringLiteral("/Register")},
                       true,
                       false,
                       1,
                       false,
                       kNeedsADisplay}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutomationServerTest, RegistrationGoesWhereTheBusLooksOrNowhere)
{
    const QString home = m_bus.Root() + QStringLiteral("/home");
    const QString homeData = home + QStringLiteral("/.local/share");
    const QString blocker = m_bus.Root() + QStringLiteral("/a-file");
    WriteFile(blocker, "not a folder");
    struct Case {
        const char* name;
        std::optional<QString> dataHome;  // XDG_DATA_HOME, unset when empty
        QString expectedData;             // where the files go; empty: nowhere
    };
    const Case cases[] = {
        {"unset", std::nullopt, homeData},
        {"relative, so ignored", QStringLiteral("relative/data"), homeData},
        {"absolute", m_bus.Root() + QStringLiteral("/elsewhere"), m_bus.Root() + QStringLiteral("/elsewhere")},
        {"below a file: writing fails, quietly", blocker + QStringLiteral("/data"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(homeData).removeRecursively();
        QProcessEnvironment environment = m_bus.Environment();
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        if (c.dataHome)
            environment.insert(QStringLiteral("XDG_DATA_HOME"), *c.dataHome);

        RunToEnd({QStringLiteral("/Register")}, environment);

        if (c.expectedData.isEmpty()) {
            EXPECT_FALSE(QFile::exists(homeData));
            EXPECT_TRUE(QFileInfo(blocker).isFile());
            continue;
        }
        EXPECT_EQ(ReadFile(c.expectedData + QStringLiteral("/dbus-1/services/Tavrix_Video_Player.Application.service")),
                  ExpectedActivationFile());
        EXPECT_TRUE(QFile::exists(c.expectedData +
                                  QStringLiteral("/dbus-1/interfaces/Tavrix_Video_Player.ITavrix_Video_Player.xml")));
    }
}

TEST_F(AutomationServerTest, UnregisterRemovesBothFilesAndNothingElse)
{
    for (const QString& unregister : {QStringLiteral("/Unregister"), QStringLiteral("-UnregserverPerUser")}) {
        SCOPED_TRACE(unregister.toStdString());
        RunToEnd({QStringLiteral("/Register")});
        const QString neighbour = m_bus.ServicesDirectory() + QStringLiteral("/org.example.Other.service");
        const QString neighbourInterface = QFileInfo(InterfaceFile()).path() + QStringLiteral("/org.example.I.xml");
        WriteFile(neighbour, "[D-BUS Service]\nName=org.example.Other\nExec=/bin/true\n");
        WriteFile(neighbourInterface, "<node/>");

        RunToEnd({unregister});

        EXPECT_FALSE(QFile::exists(ActivationFile()));
        EXPECT_FALSE(QFile::exists(InterfaceFile()));
        EXPECT_TRUE(QFile::exists(neighbour));
        EXPECT_TRUE(QFile::exists(neighbourInterface));
    }
}

TEST_F(AutomationServerTest, UnregisterWithoutRegistrationEndsQuietly)
{
    RunToEnd({QStringLiteral("/Unregister")});
    EXPECT_FALSE(QFile::exists(ActivationFile()));
    EXPECT_FALSE(QFile::exists(InterfaceFile()));
}

// An automation start offers the class object under the well-known name and
// leaves the registration as it finds it. Each start is a case of its own,
// on a bus of its own: a program killed just before the next one starts was
// the X server's last client, and the server is still resetting.
class AutomationStartTest : public AutomationServerTest, public ::testing::WithParamInterface<QStringList> {};

TEST_P(AutomationStartTest, OffersClassObjectAndTouchesNoFile)
{
    WriteFile(ActivationFile(), "kept as it is");
    QDBusConnection client = m_bus.Connect();
    QDBusServiceWatcher watcher(kProgId, client, QDBusServiceWatcher::WatchForRegistration);
    bool offered = false;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&offered] { offered = true; });
    ASSERT_TRUE(client.interface()->isServiceRegistered(kProgId).isValid());  // the watch stands

    QProcess* program = m_bus.Start(kProgram, GetParam());
    // The bus says when the name is taken, the program when it ends: a slow
    // start is waited for, and one that ends fails at once.
    ASSERT_TRUE(WaitUntil([&] { return offered || program->state() == QProcess::NotRunning; }, kProcessTimeout))
        << "the program neither took the name nor ended";
    ASSERT_TRUE(offered) << "the program ended with " << program->exitCode() << " before taking the name";
    EXPECT_EQ(m_bus.PidOf(client.interface()->serviceOwner(kProgId).value()), program->processId());

    EXPECT_EQ(ReadFile(ActivationFile()), "kept as it is");
    EXPECT_FALSE(QFile::exists(InterfaceFile()));
}

INSTANTIATE_TEST_SUITE_P(Arguments, AutomationStartTest,
                         ::testing::Values(QStringList{QStringLiteral("/Embedding"), QStringLiteral("/Unregister")},
                                           QStringList{QStringLiteral("-automation")}),
                         ArgumentsName);

// --- Normal start -----------------------------------------------------------

class NormalStartTest : public AutomationServerTest, public ::testing::WithParamInterface<QStringList> {};

TEST_P(NormalStartTest, RewritesRegistrationThenRunsWindowUntilClosed)
{
    testsupport::X11Windows x11;
    if (!x11.Connected())
        GTEST_SKIP() << "needs an X display to see and close the window";
    WriteFile(ActivationFile(), "stale");

    QProcess* program = m_bus.Start(kProgram, GetParam());
    std::vector<uint32_t> windows;
    ASSERT_TRUE(
        WaitUntil([&] { return !(windows = x11.ShownWindowsOf(program->processId())).empty(); }, kProcessTimeout));
    EXPECT_EQ(ReadFile(ActivationFile()), ExpectedActivationFile());
    ExpectTheInterfaceFile(InterfaceFile());
    // No automation start: nobody offers the class object.
    QDBusConnection client = m_bus.Connect();
    EXPECT_FALSE(client.interface()->isServiceRegistered(kProgId).value());

    x11.RequestClose(windows.front());
    ASSERT_TRUE(Finished(program)) << "a close request did not end the program";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, NormalStartTest,
                         ::testing::Values(QStringList{}, QStringList{QStringLiteral("clip.mp4")},
                                           QStringList{QStringLiteral("/home/me/clip.mp4")}),
                         ArgumentsName);

// --- Objects served to clients ----------------------------------------------

class ActivatedServerTest : public AutomationServerTest {
protected:
    void SetUp() override
    {
        AutomationServerTest::SetUp();
        RunToEnd({QStringLiteral("/Register")});
        m_client = m_bus.Connect();
        ASSERT_TRUE(m_client.isConnected());
    }

    QDBusConnection m_client{QString()};
};

TEST_F(ActivatedServerTest, BusStartsProgramForClientAndReleaseEndsIt)
{
    const Created object = CreateObject(m_client);
    ASSERT_EQ(object.reply.type(), QDBusMessage::ReplyMessage) << object.reply.errorMessage().toStdString();
    ASSERT_NE(object.pid, 0);
    EXPECT_EQ(CommandLineOf(object.pid),
              (std::vector<std::string>{QFile::encodeName(kProgram).toStdString(), "-Embedding"}));
    EXPECT_TRUE(object.path.startsWith(kFactoryPath + QLatin1Char('/'))) << object.path.toStdString();
    // Single use: the name is free for the next client's request.
    EXPECT_TRUE(WaitUntil([&] { return !m_client.interface()->isServiceRegistered(kProgId).value(); }));

    const QDBusMessage released = Release(m_client, object);
    EXPECT_EQ(released.type(), QDBusMessage::ReplyMessage) << released.errorMessage().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(object.pid); }, kProcessTimeout))
        << "the program outlived its last object";
}

TEST_F(ActivatedServerTest, ClientLeavingTheBusEndsProgram)
{
    const Created object = CreateObject(m_client);
    ASSERT_NE(object.pid, 0) << object.reply.errorMessage().toStdString();
    m_bus.Disconnect(m_client);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(object.pid); }, kProcessTimeout));
}

// A client that leaves before its object is served: a fire-and-forget
// CreateObject from a client gone before the program could answer. Either
// the bus starts the program for the request, and drops it as the client
// has gone by the time the program takes the name (nobody calls the
// program, which ends once the grace period has passed); or the request
// reaches a program already running (held still here until the client has
// gone), which finds its client gone. Nobody holds an object then, and the
// program, started for automation, ends.
struct LeavingClient {
    const char* name;
    bool programRunsFirst;
    friend void PrintTo(const LeavingClient& c, std::ostream* os) { *os << c.name; }
};

class ClientLeavingTest : public ActivatedServerTest, public ::testing::WithParamInterface<LeavingClient> {};

TEST_P(ClientLeavingTest, BeforeItsObjectIsServedLeavesNoProgramRunning)
{
    const bool programRunsFirst = GetParam().programRunsFirst;
    QDBusConnection observer = m_bus.Connect();
    QDBusServiceWatcher watcher(kProgId, observer, QDBusServiceWatcher::WatchForRegistration);
    bool offered = false;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&offered] { offered = true; });
    ASSERT_TRUE(observer.interface()->isServiceRegistered(kProgId).isValid());  // the watch stands

    QProcess* program = nullptr;
    if (programRunsFirst) {
        program = m_bus.Start(kProgram, {QStringLiteral("-Embedding")});
        ASSERT_TRUE(WaitUntil([&] { return offered || program->state() == QProcess::NotRunning; }, kProcessTimeout));
        ASSERT_TRUE(offered) << "the program ended with " << program->exitCode() << " before taking the name";
        ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), SIGSTOP), 0);
    }
    QDBusConnection client = m_bus.Connect();
    ASSERT_TRUE(client.send(
        QDBusMessage::createMethodCall(kProgId, kFactoryPath, kFactoryInterface, QStringLiteral("CreateObject"))));
    // The bus answers the client's next call after it has taken the request.
    ASSERT_TRUE(client.interface()->isServiceRegistered(kProgId).isValid());
    m_bus.Disconnect(client);

    const auto running = [&] {
        return program ? program->state() != QProcess::NotRunning : !m_bus.ProgramsStartedByTheBus().empty();
    };
    if (programRunsFirst)
        ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), SIGCONT), 0);
    else
        ASSERT_TRUE(WaitUntil([&] { return offered; }, kProcessTimeout)) << "the bus started no program";
    EXPECT_TRUE(WaitUntil([&] { return !running(); }, kProcessTimeout)) << "the program outlived its client";
}

INSTANTIATE_TEST_SUITE_P(Programs, ClientLeavingTest,
                         ::testing::Values(LeavingClient{"StartedForIt", false}, LeavingClient{"RunningAlready", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Clients as people write them ---------------------------------------------

// The clients people use each ask in their own way: gdbus introspects the
// object first to learn the call's signature, dbus-python has the bus start
// the program by name and introspects it once it runs, Qt's interface
// introspects in its constructor, dbus-send and busctl call alone. Each is
// served by one program: the well-known name has one owner in the whole
// exchange. When the client ends, the program ends with its object.
struct ClientKind {
    const char* name;
    QStringList command;  // a program and its arguments; empty for Qt's interface in this process
    friend void PrintTo(const ClientKind& c, std::ostream* os) { *os << c.name; }
};

class ClientKindTest : public ActivatedServerTest, public ::testing::WithParamInterface<ClientKind> {};

TEST_P(ClientKindTest, OneStartServesTheClient)
{
    QDBusConnection observer = m_bus.Connect();
    QDBusServiceWatcher watcher(kProgId, observer, QDBusServiceWatcher::WatchForOwnerChange);
    QStringList owners;  // each new owner of the name, in turn
    bool owned = false;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged,
                     [&](const QString&, const QString&, const QString& newOwner) {
                         owned = !newOwner.isEmpty();
                         if (owned)
                             owners << newOwner;
                     });
    ASSERT_TRUE(observer.interface()->isServiceRegistered(kProgId).isValid());  // the watch stands

    QString answer;  // what the client printed, or the path Qt's interface answered
    const QStringList command = GetParam().command;
    if (command.isEmpty()) {
        QDBusConnection client = m_bus.Connect();
        {
            QDBusInterface factory(kProgId, kFactoryPath, kFactoryInterface, client);
            factory.setTimeout(kCallTimeoutMs);
            const QDBusReply<QDBusObjectPath> reply = factory.call(QStringLiteral("CreateObject"));
            answer = reply.isValid() ? reply.value().path() : reply.error().message();
        }
        m_bus.Disconnect(client);
    } else {
        QProcess client;
        client.setProcessEnvironment(m_bus.Environment());
        client.start(command.front(), command.mid(1));
        ASSERT_TRUE(client.waitForFinished(kCallTimeoutMs + 5000)) << "the client did not end";
        answer = QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
        EXPECT_EQ(client.exitCode(), 0) << answer.toStdString();
    }
    EXPECT_TRUE(answer.contains(kFactoryPath + QStringLiteral("/1"))) << answer.toStdString();

    EXPECT_TRUE(WaitUntil([&] { return m_bus.ProgramsStartedByTheBus().empty(); }, kProcessTimeout))
        << "the program outlived its client";
    // The bus has told of every change of owner before it answers this, and
    // the changes are then queued here: they are all handled before the count.
    EXPECT_FALSE(observer.interface()->isServiceRegistered(kProgId).value()) << "the name is still owned";
    EXPECT_TRUE(WaitUntil([&] { return !owners.isEmpty() && !owned; }));
    testsupport::Pump(200ms);
    EXPECT_EQ(owners.size(), 1) << "owners of the name: " << owners.join(QLatin1Char(' ')).toStdString();
}

const QString kCallTimeoutSeconds = QString::number(kCallTimeoutMs / 1000);

INSTANTIATE_TEST_SUITE_P(
    Clients, ClientKindTest,
    ::testing::Values(
        ClientKind{"gdbus",
                   {QStringLiteral("gdbus"), QStringLiteral("call"), QStringLiteral("--session"),
                    QStringLiteral("--timeout"), kCallTimeoutSeconds, QStringLiteral("--dest"), kProgId,
                    QStringLiteral("--object-path"), kFactoryPath, QStringLiteral("--method"),
                    kFactoryInterface + QStringLiteral(".CreateObject")}},
        ClientKind{"dbus_send",
                   {QStringLiteral("dbus-send"), QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--reply-timeout=%1").arg(kCallTimeoutMs), QStringLiteral("--dest=") + kProgId,
                    kFactoryPath, kFactoryInterface + QStringLiteral(".CreateObject")}},
        ClientKind{"busctl",
                   {QStringLiteral("busctl"), QStringLiteral("--user"), QStringLiteral("--timeout=") + kCallTimeoutSeconds,
                    QStringLiteral("call"), kProgId, kFactoryPath, kFactoryInterface, QStringLiteral("CreateObject")}},
        ClientKind{"dbus_python",
                   {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                    QStringLiteral("import dbus\n"
                                   "factory = dbus.SessionBus().get_object('%1', '%2')\n"
                                   "print(factory.CreateObject(dbus_interface='%3', timeout=%4))\n")
                        .arg(kProgId, kFactoryPath, kFactoryInterface, kCallTimeoutSeconds)}},
        ClientKind{"QDBusInterface", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A client that only looks and leaves: the program answers it, then ends as
// when its last object goes, long before the grace period it gives a client
// that never asks for an object. Looking may be anything.
struct Look {
    const char* name;
    const char* path;
    const char* interface;
    const char* member;
    QVariantList arguments;
    friend void PrintTo(const Look& l, std::ostream* os) { *os << l.name; }
};

class LookingClientTest : public ActivatedServerTest, public ::testing::WithParamInterface<Look> {
protected:
    // The look, through the well-known name, which has the bus start the
    // program; the program's process, as the name's owner once it answered
    // (it keeps the name while the client that looked is there).
    qint64 LookAt(QDBusConnection& client)
    {
        const Look look = GetParam();
        QDBusMessage call = QDBusMessage::createMethodCall(kProgId, QLatin1String(look.path),
                                                           QLatin1String(look.interface), QLatin1String(look.member));
        call.setArguments(look.arguments);
        const QDBusMessage answer = client.call(call, QDBus::Block, kCallTimeoutMs);
        EXPECT_NE(answer.type(), QDBusMessage::InvalidMessage);
        return OwnerPid(client);
    }
};

TEST_P(LookingClientTest, ThatLeavesEndsTheProgramItStarted)
{
    QDBusConnection client = m_bus.Connect();
    const qint64 pid = LookAt(client);
    ASSERT_NE(pid, 0) << "nobody answered";
    m_bus.Disconnect(client);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); }, 15s)) << "the program outlived the client that looked";
}

INSTANTIATE_TEST_SUITE_P(
    Looks, LookingClientTest,
    ::testing::Values(Look{"Introspect", "/Tavrix_Video_Player/Application", "org.freedesktop.DBus.Introspectable",
                           "Introspect", {}},
                      Look{"IntrospectRoot", "/", "org.freedesktop.DBus.Introspectable", "Introspect", {}},
                      Look{"Ping", "/", "org.freedesktop.DBus.Peer", "Ping", {}},
                      Look{"Properties", "/Tavrix_Video_Player/Application", "org.freedesktop.DBus.Properties",
                           "GetAll", {QStringLiteral("Tavrix_Video_Player.Factory")}},
                      Look{"UnknownMethod", "/Tavrix_Video_Player/Application", "Tavrix_Video_Player.Factory",
                           "Play", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A client that looks and stays connected without asking for an object: the
// program waits the grace period (D-Bus's default reply timeout, 25 s),
// counted from its start, then ends.
TEST_F(ActivatedServerTest, ClientThatOnlyLooksAndStaysEndsTheProgramAfterTheGracePeriod)
{
    QDBusConnection client = m_bus.Connect();
    const QDBusMessage answer =
        Call(client, kProgId, kFactoryPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
             QStringLiteral("Introspect"));
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    const qint64 pid = OwnerPid(client);
    ASSERT_NE(pid, 0);

    EXPECT_FALSE(WaitUntil([&] { return ProcessGone(pid); }, 20s)) << "the program ended before the grace period";
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); }, kProcessTimeout))
        << "the program outlived the grace period";
    EXPECT_TRUE(client.isConnected());
}

// A program the bus did not start, though it has the variables the bus gives
// the programs it starts: started by hand with them, or by a program the bus
// started. A client that looks and leaves does not end it (it would end a
// program the bus started for that client); it ends as any automation start
// does, with its last object.
struct NotStartedByTheBus {
    const char* name;
    bool throughALauncher;  // else by hand, with the bus's variables
    friend void PrintTo(const NotStartedByTheBus& s, std::ostream* os) { *os << s.name; }
};

class NotStartedByTheBusTest : public ActivatedServerTest, public ::testing::WithParamInterface<NotStartedByTheBus> {};

TEST_P(NotStartedByTheBusTest, OutlivesAClientThatOnlyLooked)
{
    QDBusConnection observer = m_bus.Connect();
    QDBusServiceWatcher watcher(kProgId, observer, QDBusServiceWatcher::WatchForRegistration);
    bool offered = false;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, [&offered] { offered = true; });
    ASSERT_TRUE(observer.interface()->isServiceRegistered(kProgId).isValid());  // the watch stands

    if (GetParam().throughALauncher) {
        // The shell stays the program's parent: it has more to do after it.
        WriteFile(m_bus.ServicesDirectory() + QStringLiteral("/org.example.Launcher.service"),
                  "[D-BUS Service]\nName=org.example.Launcher\nExec=/bin/sh -c \"'" + QFile::encodeName(kProgram) +
                      "' -Embedding; true\"\n");
        ASSERT_TRUE(observer.send(QDBusMessage::createMethodCall(
            QStringLiteral("org.example.Launcher"), QStringLiteral("/"), QStringLiteral("org.example.Launcher"),
            QStringLiteral("Launch"))));
    } else {
        QProcessEnvironment environment = m_bus.Environment();
        environment.insert(QStringLiteral("DBUS_STARTER_ADDRESS"), m_bus.Address());
        environment.insert(QStringLiteral("DBUS_STARTER_BUS_TYPE"), QStringLiteral("session"));
        m_bus.Start(kProgram, {QStringLiteral("-Embedding")}, environment);
    }
    ASSERT_TRUE(WaitUntil([&] { return offered; }, kProcessTimeout)) << "the program did not take the name";
    const qint64 pid = OwnerPid(observer);
    ASSERT_NE(pid, 0);

    QDBusConnection looker = m_bus.Connect();
    EXPECT_EQ(Call(looker, kProgId, kFactoryPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                   QStringLiteral("Introspect"))
                  .type(),
              QDBusMessage::ReplyMessage);
    m_bus.Disconnect(looker);
    EXPECT_FALSE(WaitUntil([&] { return ProcessGone(pid); }, 5s)) << "the program took itself for started by the bus";

    const Created object = CreateObject(m_client);
    ASSERT_EQ(object.pid, pid) << object.reply.errorMessage().toStdString();
    EXPECT_EQ(Release(m_client, object).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); }, kProcessTimeout));
}

INSTANTIATE_TEST_SUITE_P(Starts, NotStartedByTheBusTest,
                         ::testing::Values(NotStartedByTheBus{"ByHandWithTheBusVariables", false},
                                           NotStartedByTheBus{"ByAProgramTheBusStarted", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivatedServerTest, OnlyTheCreatorMayRelease)
{
    const Created object = CreateObject(m_client);
    ASSERT_NE(object.pid, 0) << object.reply.errorMessage().toStdString();
    QDBusConnection other = m_bus.Connect();

    const QDBusMessage refused = Release(other, object);
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    testsupport::Pump(300ms);
    EXPECT_FALSE(ProcessGone(object.pid));

    EXPECT_EQ(Release(m_client, object).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(object.pid); }, kProcessTimeout));
}

TEST_F(ActivatedServerTest, SecondClientGetsSecondInstance)
{
    const Created first = CreateObject(m_client);
    ASSERT_NE(first.pid, 0) << first.reply.errorMessage().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !m_client.interface()->isServiceRegistered(kProgId).value(); }));
    QDBusConnection secondClient = m_bus.Connect();
    const Created second = CreateObject(secondClient);
    ASSERT_NE(second.pid, 0) << second.reply.errorMessage().toStdString();
    EXPECT_NE(second.pid, first.pid);
    EXPECT_NE(second.server, first.server);

    EXPECT_EQ(Release(m_client, first).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(first.pid); }, kProcessTimeout));
    EXPECT_FALSE(ProcessGone(second.pid));
    EXPECT_EQ(Release(secondClient, second).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(second.pid); }, kProcessTimeout));
}

// Single use holds on the program's unique name too: whoever asks there,
// the instance makes no second object and keeps serving the first.
TEST_F(ActivatedServerTest, UniqueNameMakesNoSecondObject)
{
    const Created first = CreateObject(m_client);
    ASSERT_NE(first.pid, 0) << first.reply.errorMessage().toStdString();
    QDBusConnection otherClient = m_bus.Connect();
    const struct {
        const char* who;
        QDBusConnection* client;
    } askers[] = {{"another client", &otherClient}, {"the first object's creator", &m_client}};
    for (const auto& asker : askers) {
        SCOPED_TRACE(asker.who);
        const Created refused = CreateObject(*asker.client, first.server);
        EXPECT_EQ(refused.reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(refused.reply.errorName().toStdString(), "Tavrix_Video_Player.Error.SingleUse");
        EXPECT_TRUE(refused.reply.errorMessage().contains(kProgId)) << refused.reply.errorMessage().toStdString();
    }
    const QDBusMessage listing =
        Call(m_client, first.server, kFactoryPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
             QStringLiteral("Introspect"));
    EXPECT_EQ(listing.arguments().value(0).toString().count(QStringLiteral("<node name=")), 1)
        << "the class object lists one object: " << listing.arguments().value(0).toString().toStdString();

    EXPECT_EQ(Release(m_client, first).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(first.pid); }, kProcessTimeout))
        << "a refused request kept the program alive";
}

TEST_F(ActivatedServerTest, CloseRequestOnlyHidesWindowWhileObjectIsHeld)
{
    testsupport::X11Windows x11;
    if (!x11.Connected())
        GTEST_SKIP() << "needs an X display to see and close the window";
    const Created object = CreateObject(m_client);
    ASSERT_NE(object.pid, 0) << object.reply.errorMessage().toStdString();
    std::vector<uint32_t> windows;
    ASSERT_TRUE(WaitUntil([&] { return !(windows = x11.ShownWindowsOf(object.pid)).empty(); }, kProcessTimeout));

    x11.RequestClose(windows.front());
    EXPECT_TRUE(WaitUntil([&] { return x11.ShownWindowsOf(object.pid).empty(); })) << "the window stayed";
    testsupport::Pump(500ms);
    EXPECT_FALSE(ProcessGone(object.pid)) << "the program ended while a client held an object";
    EXPECT_EQ(Call(m_client, object.server, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
                   QStringLiteral("Ping"))
                  .type(),
              QDBusMessage::ReplyMessage);

    EXPECT_EQ(Release(m_client, object).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(object.pid); }, kProcessTimeout));
}

TEST_F(ActivatedServerTest, DispatchInterfaceHasNoMembersAndCallsOnItFail)
{
    const Created object = CreateObject(m_client);
    ASSERT_NE(object.pid, 0) << object.reply.errorMessage().toStdString();

    const QDBusMessage introspection =
        Call(m_client, object.server, object.path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
             QStringLiteral("Introspect"));
    ASSERT_EQ(introspection.type(), QDBusMessage::ReplyMessage);
    const QString xml = introspection.arguments().value(0).toString();
    const Introspection declared = ReadIntrospection(xml);
    ASSERT_TRUE(declared.wellFormed) << xml.toStdString();
    ASSERT_TRUE(declared.interfaces.count(kDispatchInterface.toStdString())) << xml.toStdString();
    ASSERT_TRUE(declared.interfaces.count(kObjectInterface.toStdString())) << xml.toStdString();
    EXPECT_EQ(declared.interfaces.at(kDispatchInterface.toStdString()), std::vector<std::string>{});
    EXPECT_EQ(declared.interfaces.at(kObjectInterface.toStdString()), std::vector<std::string>{"method Release"});

    // Release belongs to the object's lifetime interface, not to this one.
    for (const QString& member : {QStringLiteral("Play"), QStringLiteral("Invoke"), QStringLiteral("Release")}) {
        SCOPED_TRACE(member.toStdString());
        const QDBusMessage reply = Call(m_client, object.server, object.path, kDispatchInterface, member);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }
    // Nothing changed: the object is still held, so the program still runs.
    testsupport::Pump(200ms);
    EXPECT_FALSE(ProcessGone(object.pid));
    EXPECT_EQ(Release(m_client, object).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(object.pid); }, kProcessTimeout));
}

}  // namespace
