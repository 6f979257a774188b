// The bus's peer interface (org.freedesktop.DBus.Peer: Ping, GetMachineId),
// answered by the server itself. The bus library answers it on its own
// unless told otherwise, and then the server never learns who called: a
// client that only pinged would go unseen.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform::automation {

// Hands peer calls on the connection to its objects like any other call,
// instead of the bus library's own answer.
void RoutePeerCallsToObjects(const QDBusConnection& connection);

// Answers a call of the peer interface and says true; false for any other
// message, which is left alone.
bool AnswerPeerCall(const QDBusMessage& message, const QDBusConnection& connection);

}  // namespace platform::automation
