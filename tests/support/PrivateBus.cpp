/*
 * Runs a dbus-daemon on a socket in a temporary folder, hands out connections and child processes
 * that use it, and ends them in the destructor. The constructor's order matters: folders,
 * environment, configuration file, then the daemon, whose printed address is stored and only then
 * added to the environment. A step that fails returns early and leaves the address empty. The
 * process queries read /proc, and programs started by the bus are recognised by the daemon's
 * process group.
 */
#include "tests/support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Appends an option to a sanitizer's option list, keeping the test
// command's own options.
QString WithOption(const QString& options, const QString& option)
{
    return options.isEmpty() ? option : options + QLatin1Char(':') + option;
}

}  // namespace

PrivateBus::PrivateBus(const QProcessEnvironment& extraEnvironment)
    : m_root(QDir::tempPath() + QStringLiteral("/tavrix-bus-XXXXXX"))
{
    if (!m_root.isValid())
        return;
    const QString runtime = Root() + QStringLiteral("/runtime");
    QDir().mkpath(ServicesDirectory());
    QDir().mkpath(Root() + QStringLiteral("/home"));
    QDir().mkdir(runtime);
    // The XDG rules want the runtime directory open to its owner alone, mode 0700.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_environment = QProcessEnvironment::systemEnvironment();
    // An inherited address would lead programs to the user's real bus; the private one is inserted
    // once the daemon has printed it.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE"})
        m_environment.remove(QLatin1String(name));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    m_environment.insert(QStringLiteral("HOME"), Root() + QStringLiteral("/home"));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), m_environment.contains(QStringLiteral("DISPLAY"))
                                                                ? QStringLiteral("xcb")
                                                                : QStringLiteral("offscreen"));
    // Sanitizer reports of programs the bus starts would go to the daemon's
    // output; they go to files that the test reads instead.
    const QString logPath = QStringLiteral("log_path=") + Root() + QStringLiteral("/sanitizer");
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const QString key = QLatin1String(name);
        // With detect_leaks=1 already set and the root /tmp/x, the value becomes
        // detect_leaks=1:log_path=/tmp/x/sanitizer; an unset variable gets the log path alone.
        m_environment.insert(key, WithOption(m_environment.value(key), logPath));
    }
    // Applied after the settings above, so the caller's values replace them, a sanitizer option
    // list included.
    for (const QString& key : extraEnvironment.keys())
        m_environment.insert(key, extraEnvironment.value(key));

    const QString config = Root() + QStringLiteral("/bus.conf");
    QFile configFile(config);
    if (!configFile.open(QIODevice::WriteOnly))
        return;
    configFile.write(
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <type>session</type>\n"
                       "  <listen>unix:path=%1/bus</listen>\n"
                       "  <servicedir>%2</servicedir>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n")
            .arg(Root(), ServicesDirectory())
            .toUtf8());
    configFile.close();

    // The daemon leads a process group of its own, which the programs it
    // starts stay in, so that ending the group ends them all.
    m_daemon.setChildProcessModifier([] { ::setsid(); });
    m_daemon.setProcessEnvironment(m_environment);
    // What the daemon and the programs it starts print goes to the test's log.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                                                   QStringLiteral("--config-file=") + config});
    // A loaded machine may take its time.
    if (!m_daemon.waitForStarted(20000))
        return;
    // The address comes as one line on standard output, perhaps in pieces. The loop ends at a full
    // line, or when the output closes or brings nothing new for 20 seconds.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(20000)) {}
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
}

PrivateBus::~PrivateBus()
{
    // Names already closed through Disconnect() are still listed; Qt ignores a name it no longer
    // knows.
    for (const QString& name : m_connectionNames)
        QDBusConnection::disconnectFromBus(name);
    // Programs from Start() are children of the test and outside the daemon's group, so they are
    // ended one by one.
    for (auto& program : m_programs) {
        program->kill();
        program->waitForFinished(5000);
    }
    // The programs the bus started are in the daemon's group. The daemon is
    // not reaped before this, so the group's id cannot belong to anyone else.
    if (m_daemon.state() != QProcess::NotRunning) {
        ::kill(-static_cast<pid_t>(m_daemon.processId()), SIGKILL);
        // Of the killed group only the daemon was started by this process, so it is the one reaped
        // here.
        m_daemon.waitForFinished(5000);
    }
}

QProcessEnvironment PrivateBus::Environment() const { return m_environment; }

QDBusConnection PrivateBus::Connect()
{
    // A fresh UUID each time, because connectToBus returns the existing connection when the name
    // is already in use.
    const QString name = QStringLiteral("tavrix-test-client-") + QUuid::createUuid().toString(QUuid::Id128);
    m_connectionNames << name;
    return QDBusConnection::connectToBus(m_address, name);
}

void PrivateBus::Disconnect(QDBusConnection& connection)
{
    // Read before the handle is replaced, which would lose the name.
    const QString name = connection.name();
    connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

QProcess* PrivateBus::Start(const QString& program, const QStringList& arguments)
{
    return Start(program, arguments, m_environment);
}

QProcess* PrivateBus::Start(const QString& program, const QStringList& arguments,
                            const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(Root());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    // The process is returned whether or not it started in time, so callers that care must look at
    // its state.
    process->waitForStarted(5000);
    m_programs.push_back(std::move(process));
    // The bus keeps ownership. The pointer stays valid as the vector grows, since the vector moves
    // the unique_ptrs and not the processes.
    return m_programs.back().get();
}

qint64 PrivateBus::PidOf(const QString& busName)
{
    // The fixed name can be used again by the next call, because this one unregisters it and drops
    // its handle on return.
    QDBusConnection connection = QDBusConnection::connectToBus(m_address, QStringLiteral("tavrix-test-pid-query"));
    const QDBusReply<uint> reply = connection.interface()->servicePid(busName);
    QDBusConnection::disconnectFromBus(QStringLiteral("tavrix-test-pid-query"));
    return reply.isValid() ? reply.value() : 0;
}

std::vector<qint64> PrivateBus::ProgramsStartedByTheBus() const
{
    std::vector<qint64> programs;
    const qint64 daemon = m_daemon.processId();
    // QProcess gives 0 when no daemon runs. Kernel threads report group 0, so going on would list
    // them.
    if (daemon <= 0)
        return programs;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == daemon)
            continue;
        // A process may end between the listing and this open; it is then left out.
        QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the command name, which ends at the last ')': state, parent, group.
        const QByteArray text = stat.readAll();
        // For "1234 (a b) S 1200 1190" the part after the last ')' and its space splits into S,
        // 1200 and 1190, so fields[2] is the group. Cutting there keeps spaces in a command name
        // from shifting the fields.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[0] != "Z" && fields[0] != "X" && fields[2].toLongLong() == daemon)
            programs.push_back(pid);
    }
    return programs;
}

QStringList PrivateBus::SanitizerReports() const
{
    QStringList reports;
    const QDir root(Root());
    // The sanitizer runtime adds a dot and the process id to log_path, so each process writes its
    // own file, such as sanitizer.1234.
    for (const QString& name : root.entryList({QStringLiteral("sanitizer.*")}, QDir::Files)) {
        QFile report(root.filePath(name));
        if (report.open(QIODevice::ReadOnly))
            reports << name + QStringLiteral(":\n") + QString::fromUtf8(report.readAll());
    }
    return reports;
}

// A zombie still has a stat entry, so the state character decides. In "1234 (sh) Z" the bracket is
// at index 8 and the state at 8 + 2 = 10. Text too short to hold a state counts as gone.
bool ProcessGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state follows the command name, which ends at the last ')'.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text[close + 2] == 'Z' || text[close + 2] == 'X';
}

std::vector<std::string> CommandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // Each argument ends with a null byte; without the chop, the split would add an empty argument
    // at the end.
    if (text.endsWith('\0'))
        text.chop(1);
    std::vector<std::string> arguments;
    // Splitting empty text gives one empty item, so a process with an empty command line yields
    // one empty argument, not an empty vector.
    for (const QByteArray& argument : text.split('\0'))
        arguments.push_back(argument.toStdString());
    return arguments;
}

}  // namespace testsupport
