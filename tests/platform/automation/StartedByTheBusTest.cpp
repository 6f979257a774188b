// Whether the bus started the program: the bus's own process is its parent,
// or the parent of the fork of the bus that started it.
#include <gtest/gtest.h>

#include "platform/automation/StartedByTheBus.h"

namespace {

using platform::automation::ProcessFacts;
using platform::automation::StartedBy;

const QString kDaemon = QStringLiteral("/usr/bin/dbus-daemon");

TEST(StartedByTheBus, OnlyTheBusOrItsOwnForkCount)
{
    struct Case {
        const char* name;
        pid_t bus;
        pid_t parent;
        ProcessFacts parentFacts;
        QString busExecutable;
        bool started;
    };
    const Case cases[] = {
        {"the bus itself is the parent", 100, 100, {1, kDaemon}, kDaemon, true},
        {"a fork of the bus started it", 100, 250, {100, kDaemon}, kDaemon, true},
        {"a program the bus started runs it", 100, 250, {100, QStringLiteral("/bin/sh")}, kDaemon, false},
        {"a fork of another bus", 100, 250, {77, kDaemon}, kDaemon, false},
        {"the parent cannot be read", 100, 250, {}, kDaemon, false},
        {"the bus's executable cannot be read", 100, 250, {100, QString()}, QString(), false},
        {"the bus names no process", 0, 250, {0, QString()}, kDaemon, false},
        {"no parent (reparented to nobody)", 100, 0, {}, kDaemon, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartedBy(c.bus, c.parent, c.parentFacts, c.busExecutable), c.started);
    }
}

}  // namespace
