// The string table.
#pragma once

#include "res/Resource.h"

namespace res {

// IDP_OLE_INIT_FAILED: shown when the automation bus cannot be reached.
inline constexpr char16_t kOleInitFailed[] =
    u"OLE initialization failed.  Make sure that the OLE libraries are the correct version.";

// What the desktop is told while playback keeps it from going idle (a
// desktop may show it, as GNOME does when logging out).
inline constexpr char16_t kIdleInhibitReason[] = u"Playing a video";

}  // namespace res
