// Whether the session bus started this program for a client (D-Bus
// activation). The bus names its own process when asked, and a program it
// starts is its child, or the child of a fork of it that waits for the
// program (dbus-daemon's "babysitter") until the program has taken the name
// it was started for. The environment the bus gives such a
// program (DBUS_STARTER_ADDRESS) proves nothing: a program the bus started
// hands it on to every program it runs.
#pragma once

#include <QDBusConnection>
#include <sys/types.h>

namespace platform::automation {

// The parent of a process and the executable it runs; a parent of 0 when the
// process cannot be read.
struct ProcessFacts {
    pid_t parent = 0;
    QString executable;
};
ProcessFacts FactsOf(pid_t process);

// The rule, over the bus's process and this program's parent: the bus
// itself, or a fork of the bus (the same executable) whose parent is the bus.
bool StartedBy(pid_t bus, pid_t parent, const ProcessFacts& parentFacts, const QString& busExecutable);

// Asks the bus on the connection for its process and applies the rule to
// this program; false when the bus does not say. Asked before the program
// takes its name: afterwards the fork is gone.
bool StartedByTheBus(const QDBusConnection& connection);

}  // namespace platform::automation
