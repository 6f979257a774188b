/*
 * Keeps a process-wide object count and a control flag in plain variables; nothing here locks, so
 * calls belong on one thread.
 */
#include "platform/automation/LiveObjects.h"

namespace platform::automation {
namespace {

long g_liveObjects = 0;
bool g_userInControl = true;

}  // namespace

void AddLiveObject() { ++g_liveObjects; }

long RemoveLiveObject() { return --g_liveObjects; }

long LiveObjectCount() { return g_liveObjects; }

void SetUserInControl(bool inControl) { g_userInControl = inControl; }

bool UserInControl() { return g_userInControl; }

}  // namespace platform::automation
