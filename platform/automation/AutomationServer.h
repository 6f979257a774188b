// What the automation server shares with the rest of the program: the
// session-bus connection (which stands for COM), the count of live
// automation objects and the user-control flag.
#pragma once

#include <QDBusConnection>

// Connects to the session bus. False when no bus can be reached.
bool AfxOleInit();
// Withdraws the class object, frees the objects still held and disconnects.
void AfxOleTerm();
// The connection AfxOleInit made (not connected before or after).
QDBusConnection AfxOleGetConnection();

// One more, or one fewer, live automation object. When the count drops to
// zero, AfxOleOnReleaseAllObjects runs.
void AfxOleLockApp();
void AfxOleUnlockApp();
long AfxOleGetLockCount();

// On while the user is in control of the application (a start by the user);
// the Embedding and Automation switches turn it off.
void AfxOleSetUserCtrl(bool userCtrl);
bool AfxOleGetUserCtrl();

// The last automation object is gone: with user control on nothing happens;
// otherwise user control is turned on and an enabled main window is
// destroyed (which ends the program), a disabled one left alone, and without
// a main window the application is asked to quit.
void AfxOleOnReleaseAllObjects();
