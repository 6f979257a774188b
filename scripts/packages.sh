#!/usr/bin/env bash
# Installs the Debian packages the player needs to build, run and be tested
# (--tests), or to be built into a Debian package (--package). Run as root
# it installs them itself; run by a user, through sudo; where neither can,
# it names what to install and fails.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-qpa-plugins libgl-dev libegl-dev libxcb1-dev
  libavformat-dev libavcodec-dev libavutil-dev libasound2-dev libhwy-dev
  fonts-dejavu-core
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev libswscale-dev libyuv-dev
    ffmpeg xvfb xauth x11-utils imagemagick mesa-utils libgl1-mesa-dri libglx-mesa0
    dbus dbus-bin dbus-daemon libglib2.0-bin
    at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-xlib xdotool util-linux mount
    weston qt6-wayland
    lintian desktop-file-utils appstream
    clang libclang-rt-14-dev llvm
  )
elif [ "${1:-}" = "--package" ]; then
  # CPack's Debian generator reads the binaries with file and dpkg-shlibdeps.
  packages+=(dpkg-dev file)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  echo "Installing ${missing[*]} with sudo." >&2
  as_root=(sudo)
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}), or install sudo, then run this again." >&2
  exit 1
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
