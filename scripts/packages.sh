#!/usr/bin/env bash
# Installs the Debian packages the player needs to build, run and be tested
# (--tests), or to be built into a Debian package (--package).
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-qpa-plugins libgl-dev libegl-dev libxcb1-dev
  libavformat-dev libavcodec-dev libavutil-dev libasound2-dev
  fonts-dejavu-core
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev libswscale-dev libyuv-dev
    ffmpeg xvfb xauth x11-utils imagemagick mesa-utils libgl1-mesa-dri libglx-mesa0
    dbus dbus-bin dbus-daemon libglib2.0-bin
    at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-xlib xdotool util-linux mount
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
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
