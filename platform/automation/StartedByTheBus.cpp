/*
 * Works out from process ids whether this program descends from the session bus. The bus names its
 * own pid over the connection, /proc supplies the parent and executable of a process, and a rule
 * that does no reading itself compares them. A process that cannot be read yields empty facts,
 * which can never satisfy the fork case.
 */
#include "platform/automation/StartedByTheBus.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace platform::automation {

ProcessFacts FactsOf(pid_t process)
{
    const QString folder = QStringLiteral("/proc/%1/").arg(process);
    QFile stat(folder + QStringLiteral("stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // The command name, in parentheses, may hold anything: the fields go on
    // after its last ')' with the state, then the parent.
    const QByteArray text = stat.readAll();
    // For "12 (a) b) S 7 1", skipping the last parenthesis and the space after it leaves "S 7 1",
    // so the parent is fields[1], 7.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 2)
        return {};
    bool isNumber = false;
    const pid_t parent = static_cast<pid_t>(fields[1].toLongLong(&isNumber));
    if (!isNumber)
        return {};
    return {parent, QFileInfo(folder + QStringLiteral("exe")).symLinkTarget()};
}

bool StartedBy(pid_t bus, pid_t parent, const ProcessFacts& parentFacts, const QString& busExecutable)
{
    if (bus <= 0 || parent <= 0)
        return false;
    if (parent == bus)
        return true;
    // Two unreadable executables are both empty and would compare equal, hence the test for an
    // empty one.
    return parentFacts.parent == bus && !busExecutable.isEmpty() && parentFacts.executable == busExecutable;
}

bool StartedByTheBus(const QDBusConnection& connection)
{
    const QDBusReply<uint> bus = connection.interface()->servicePid(QStringLiteral("org.freedesktop.DBus"));
    if (!bus.isValid())
        return false;
    const pid_t busPid = static_cast<pid_t>(bus.value());
    const pid_t parent = getppid();

    return StartedBy(busPid, parent, FactsOf(parent), FactsOf(busPid).executable);
}

}  // namespace platform::automation
