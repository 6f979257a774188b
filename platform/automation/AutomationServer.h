// The automation server over the D-Bus session bus.
//
//   name here            what it is
//   AfxOleInit           a connection of the server's own to the session bus
//   AfxOleTerm           the class object withdrawn, its object freed, the connection closed
//   AfxOleLockApp        one more live automation object
//   AfxOleUnlockApp      one fewer; the last one gone ends a program a client started
//   AfxOleSetUserCtrl    whether the user (not a client) is in control of the program
//   COleObjectFactory    the class object on the bus (ClassObject.h)
#pragma once

#include <QDBusConnection>

// Connects to the session bus. False when no bus can be reached.
bool AfxOleInit();
// Withdraws the class object, frees the object still held and disconnects.
void AfxOleTerm();

// One more, or one fewer, live automation object. When the count drops to
// zero with the user not in control, the user takes control and the main
// window is destroyed if it is enabled (which ends the program) or left
// alone if not; without a main window the application quits.
void AfxOleLockApp();
void AfxOleUnlockApp();

// On while the user is in control of the application (a start by the user);
// the Embedding and Automation switches turn it off.
void AfxOleSetUserCtrl(bool userCtrl);

namespace platform::automation {

// The connection AfxOleInit made (not connected before or after).
QDBusConnection Connection();
long LiveObjectCount();
bool UserInControl();

}  // namespace platform::automation
