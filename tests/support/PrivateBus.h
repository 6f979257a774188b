// A session bus of the test's own: a dbus-daemon with its own
// configuration, services directory, XDG_DATA_HOME, XDG_RUNTIME_DIR and HOME
// under a temporary folder, so that nothing reaches the user's real bus or
// files. It owns every process it starts, and the programs the bus starts
// for it, and ends them all when it goes, whatever the test's outcome.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class PrivateBus {
public:
    // extraEnvironment is added to what the daemon (and so every program it
    // starts) and the programs started with Start() get.
    explicit PrivateBus(const QProcessEnvironment& extraEnvironment = {});
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon did not start.
    QString Address() const { return m_address; }
    QString Root() const { return m_root.path(); }
    QString DataHome() const { return Root() + QStringLiteral("/data"); }
    QString ServicesDirectory() const { return DataHome() + QStringLiteral("/dbus-1/services"); }
    // The environment of a program on this bus.
    QProcessEnvironment Environment() const;

    // A new client connection with a unique name of its own; closed when the
    // bus goes, or earlier with Disconnect(), which also lets go of the
    // caller's handle (a connection stays open while any handle is left).
    QDBusConnection Connect();
    void Disconnect(QDBusConnection& connection);

    // Starts the program with the arguments in Environment(), or in the
    // given environment.
    QProcess* Start(const QString& program, const QStringList& arguments);
    QProcess* Start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    // The process behind a bus name, or 0.
    qint64 PidOf(const QString& busName);
    // The processes the bus started for its clients that still run (the
    // daemon's process group, which they stay in, but the daemon).
    std::vector<qint64> ProgramsStartedByTheBus() const;

    // Sanitizer reports written by any process on this bus, with their text.
    QStringList SanitizerReports() const;

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QProcess m_daemon;
    QString m_address;
    std::vector<std::unique_ptr<QProcess>> m_programs;
    QStringList m_connectionNames;
};

// True when the process has ended (or is only left for its parent to reap).
bool ProcessGone(qint64 pid);
// The argument vector of a running process.
std::vector<std::string> CommandLineOf(qint64 pid);

}  // namespace testsupport
