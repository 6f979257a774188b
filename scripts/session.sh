# The desktop session the tests run in, sourced by the test commands: a
# private runtime folder and XDG folders under a scratch folder, an X server
# on the first free display from a given number on, which asks for
# authorization as a desktop's does, a session bus of the run's own, and the
# accessibility bus behind it, which the end-to-end tests read the program
# through. What the tests measure does not depend on the machine's desktop:
# the session's fonts are DejaVu's alone (fonts-dejavu-core, which
# scripts/packages.sh installs), through a font configuration of its own,
# and the variables of a desktop session that choose a platform, a theme, a
# scale, an input method or an accessibility bus are not passed on.
#
#   session_start SCRATCH FIRST_DISPLAY   exports DISPLAY, XAUTHORITY, XDG_*, FONTCONFIG_FILE,
#                                         DBUS_SESSION_BUS_ADDRESS, QT_QPA_PLATFORM
#   session_stop                          ends what session_start started (for the caller's exit trap)

# A display is taken while its socket or lock file is there, or its socket
# in the abstract namespace, which a root of its own shares with the machine.
session_display_taken() {  # session_display_taken NUMBER
  [ -e "/tmp/.X11-unix/X$1" ] || [ -e "/tmp/.X$1-lock" ] ||
    grep -q " @/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

# The session's fonts: DejaVu's folder alone, whatever else the machine has
# (a desktop's fonts-noto, say, which its own configuration prefers), each
# generic family DejaVu's face of it, and DejaVu Sans for any other family.
session_fonts() {  # session_fonts SCRATCH
  local dejavu=/usr/share/fonts/truetype/dejavu
  if [ ! -e "$dejavu/DejaVuSans.ttf" ]; then
    echo "The tests' fonts are missing: install fonts-dejavu-core (scripts/packages.sh does)." >&2
    return 1
  fi
  cat >"$1/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$dejavu</dir>
  <cachedir>$1/cache/fontconfig</cachedir>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="family" mode="append_last"><string>DejaVu Sans</string></edit></match>
</fontconfig>
CONF
  export FONTCONFIG_FILE="$1/fonts.conf"
}

session_a11y_up() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

session_start() {
  local scratch=$1 display=$2 bus_out
  # A desktop session's own: its Wayland display, the theme, scale, fonts
  # and input method it picks for Qt and GTK, its data and configuration
  # folders, its session manager and its accessibility bus.
  unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP \
    DESKTOP_SESSION KDE_FULL_SESSION KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID SESSION_MANAGER \
    XDG_DATA_DIRS XDG_CONFIG_DIRS QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR \
    QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
    QT_SCALE_FACTOR_ROUNDING_POLICY QT_FONT_DPI QT_WAYLAND_DECORATION QT_IM_MODULE GTK_THEME \
    GTK_IM_MODULE GDK_SCALE GDK_DPI_SCALE GDK_BACKEND XCURSOR_THEME XCURSOR_SIZE XMODIFIERS \
    AT_SPI_BUS_ADDRESS
  export XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
  session_fonts "$scratch" || return 1
  while session_display_taken "$display"; do display=$((display + 1)); done
  # The server's cookie, in an authority file of the session's own.
  export XAUTHORITY="$scratch/Xauthority"
  : >"$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add ":$display" . "$(mcookie)"
  Xvfb ":$display" -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
  session_xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  bus_out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  DBUS_SESSION_BUS_ADDRESS=$(echo "$bus_out" | sed -n 1p)
  export DBUS_SESSION_BUS_ADDRESS
  session_bus_pid=$(echo "$bus_out" | sed -n 2p)
  # The launcher ends its own bus when it is stopped.
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/a11y.log" 2>&1 &
  session_a11y_pid=$!
  for _ in $(seq 100); do session_a11y_up && break; sleep 0.1; done
  if ! session_a11y_up; then
    echo "The accessibility bus did not start:" >&2
    cat "$scratch/a11y.log" >&2
    return 1
  fi
  export QT_QPA_PLATFORM=xcb
}

session_stop() {
  [ -n "${session_a11y_pid:-}" ] && kill "$session_a11y_pid" 2>/dev/null || true
  [ -n "${session_xvfb_pid:-}" ] && kill "$session_xvfb_pid" 2>/dev/null || true
  [ -n "${session_bus_pid:-}" ] && kill "$session_bus_pid" 2>/dev/null || true
}
