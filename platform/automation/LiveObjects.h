// How many automation objects live, and whether the user (who started the
// program) or a client (which had the bus start it) is in control.
#pragma once

namespace platform::automation {

void AddLiveObject();
// Returns how many are left.
long RemoveLiveObject();
long LiveObjectCount();

// On for a start by the user; off for a start by a client.
void SetUserInControl(bool inControl);
bool UserInControl();

}  // namespace platform::automation
