# The desktop session the tests run in, sourced by the test commands: a
# private runtime folder and XDG folders under a scratch folder, an X server
# on the first free display from a given number on, a session bus of the
# run's own, and the accessibility bus behind it, which the end-to-end tests
# read the program through.
#
#   session_start SCRATCH FIRST_DISPLAY   exports DISPLAY, XDG_*, DBUS_SESSION_BUS_ADDRESS, QT_QPA_PLATFORM
#   session_stop                          ends what session_start started (for the caller's exit trap)

# A display is taken while its socket or lock file is there, or its socket
# in the abstract namespace, which a root of its own shares with the machine.
session_display_taken() {  # session_display_taken NUMBER
  [ -e "/tmp/.X11-unix/X$1" ] || [ -e "/tmp/.X$1-lock" ] ||
    grep -q " @/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

session_a11y_up() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

session_start() {
  local scratch=$1 display=$2 bus_out
  export XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
  while session_display_taken "$display"; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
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
