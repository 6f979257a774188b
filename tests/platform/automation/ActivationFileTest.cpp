// The activation file's Exec line, read back by dbus-daemon itself: for
// program paths with awkward characters, the bus must start exactly
// [path, "-Embedding"]. A tiny script installed at each path records the
// arguments it was started with.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/automation/Registration.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScopedEnvironment.h"

using testsupport::PrivateBus;
using testsupport::ScopedEnvironmentVariable;

namespace {

QProcessEnvironment WithArgumentLog(const QString& path)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("TAVRIX_ARGV_LOG"), path);
    return environment;
}

class ActivationFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_bus.Address().isEmpty()) << "dbus-daemon did not start"; }

    // Installs the recording script at a path whose folder and file name
    // both hold the awkward part.
    QString InstallScript(const QString& awkward)
    {
        const QString folder = m_bus.Root() + QStringLiteral("/programs/") + awkward;
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + awkward + QStringLiteral(" player");
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        // A non-zero status tells the bus at once that the start failed
        // (a zero one could be a server that went on in the background).
        script.write("#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"$TAVRIX_ARGV_LOG\"\nexit 3\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // What the bus started for the well-known name, as recorded.
    std::vector<std::string> Activate()
    {
        QFile::remove(m_log);
        QDBusConnection client = m_bus.Connect();
        // The bus rereads its service files before the request.
        client.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
        // The script never takes the name, so the request fails when it ends.
        client.interface()->startService(QStringLiteral("Tavrix_Video_Player.Application"));
        m_bus.Disconnect(client);
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QByteArray text = log.readAll();
        text.chop(1);  // the last terminator
        std::vector<std::string> arguments;
        for (const QByteArray& argument : text.split('\0'))
            arguments.push_back(argument.toStdString());
        return arguments;
    }

    QTemporaryDir m_scratch;
    QString m_log = m_scratch.path() + QStringLiteral("/argv");
    PrivateBus m_bus{WithArgumentLog(m_log)};
    ScopedEnvironmentVariable m_dataHome{"XDG_DATA_HOME", m_bus.DataHome()};
};

TEST_F(ActivationFileTest, BusSplitsExecLineBackIntoPathAndSwitch)
{
    const QStringList awkwardParts = {
        QStringLiteral("two  words"),
        QStringLiteral("it's"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("back\\slash\\"),
        QStringLiteral("\\s\\n\\t"),
        QStringLiteral("$HOME ${PATH} $(id)"),
        QStringLiteral("100% %f %U %%"),
        QStringLiteral("#hash"),
        QStringLiteral("`tick`;amp&pipe|<lt>"),
        QStringLiteral("glob*?[a]~"),
        QStringLiteral("line\nfeed"),
        QStringLiteral("carriage\rreturn"),
        QStringLiteral("tab\there"),
        QStringLiteral("'\"'\"\\'"),
        QStringLiteral("-Embedding"),
        QStringLiteral("key=value [D-BUS Service]"),
        QStringLiteral("ünïcødé ✓"),
    };
    for (const QString& awkward : awkwardParts) {
        SCOPED_TRACE(awkward.toStdString());
        const QString program = InstallScript(awkward);
        ASSERT_FALSE(program.isEmpty());
        ASSERT_TRUE(platform::automation::WriteActivationFile(QFile::encodeName(program)));
        EXPECT_EQ(Activate(), (std::vector<std::string>{QFile::encodeName(program).toStdString(), "-Embedding"}));
    }
}

}  // namespace
