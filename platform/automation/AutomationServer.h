// The automation server's operations as the start-up and the automation
// object call them, over the D-Bus server below. The live objects and the
// user control are the program's lifetime's (ServerLifetime.h, where the
// rule on when the program ends is told).
//
//   name here                            what it is
//   AfxOleInit                           a connection of the server's own to the session bus, and a new lifetime
//   AfxOleTerm                           the class object withdrawn, its object freed, the connection closed
//   AfxOleLockApp, AfxOleUnlockApp       one more, one fewer live automation object
//   AfxOleSetUserCtrl                    whether the user (not a client) is in control of the program
//   COleObjectFactory::RegisterAll       the class object offered on the bus under the well-known name
//   COleObjectFactory::UpdateRegistryAll the bus's activation file for that name written or removed
//   AfxOleRegisterTypeLib, ...Unregister the dispatch interface's introspection XML written or removed
#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ServerLifetime.h"

// Connects to the session bus. False when no bus can be reached.
bool AfxOleInit();
// Withdraws the class object, frees the object still held and disconnects.
void AfxOleTerm();

// One more, or one fewer, live automation object; the last one's going may
// end the program.
void AfxOleLockApp();
void AfxOleUnlockApp();

// On while the user is in control of the application (a start by the user);
// the Embedding and Automation switches turn it off.
void AfxOleSetUserCtrl(bool userCtrl);

struct COleObjectFactory {
    // Offers the class object; its one object comes from create. False when
    // the object could not be exported or the name not taken.
    static bool RegisterAll(platform::automation::ObjectCreator create);
    // Writes (true) or removes (false) the activation file of the well-known name.
    static bool UpdateRegistryAll(bool bRegister);
};

// Writes the dispatch interface's introspection XML (after checking that it
// declares the interface) to the interfaces directory, or removes it there.
bool AfxOleRegisterTypeLib();
bool AfxOleUnregisterTypeLib();

namespace platform::automation {

// A person ran one of the window's commands.
void PersonUsedTheWindow();
// The program's lifetime, as the names above have told it.
const ServerLifetime& TheLifetime();

}  // namespace platform::automation
