// The name the desktop knows the player by: the id of its desktop entry (the
// entry's file name without ".desktop"), the name of its icon and its
// AppStream id, all installed under this name by res/CMakeLists.txt. The
// window carries it too (Wayland's app_id, the class of X11's WM_CLASS), so
// that a desktop finds the entry, and its icon, for the window.
#pragma once

namespace res {

inline constexpr char16_t kAppId[] = u"io.github.tavrix.VideoPlayer";

}  // namespace res
