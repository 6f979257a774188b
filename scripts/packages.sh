#!/usr/bin/env bash
# Installs the Debian packages the player needs to build and run, with
# --suite what its tests need as well (the optimised and sanitizer builds'
# suites, end-to-end scenarios included), with --tests everything the test
# command needs, or with --package what building the Debian package needs.
# Run as root it installs them itself; run by a user, through sudo; where
# neither can, it names what to install and fails. The test command also
# cross-builds the converter for arm64 and runs it under qemu: the arm64
# architecture is added to dpkg for its libraries (name:arm64). A name
# without an architecture is this machine's own. The same list serves
# Debian 12 and Debian 13.
set -euo pipefail
architectures=()
packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-qpa-plugins libgl-dev libegl-dev libxcb1-dev
  libavformat-dev libavcodec-dev libavutil-dev libasound2-dev libdbus-1-dev libhwy-dev
  fonts-dejavu-core
)
if [ "${1:-}" = "--tests" ] || [ "${1:-}" = "--suite" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev libswscale-dev libyuv-dev
    ffmpeg xvfb xauth x11-utils imagemagick mesa-utils libgl1-mesa-dri libglx-mesa0
    dbus dbus-bin dbus-daemon libglib2.0-bin systemd python3-dbus
    at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-xlib xdotool util-linux mount
    weston mutter qt6-wayland
  )
fi
if [ "${1:-}" = "--tests" ]; then
  # The package's checks, the fuzz build, the arm64 converter under qemu,
  # and the root of the other Debian release.
  packages+=(
    lintian desktop-file-utils appstream
    clang libclang-rt-dev llvm
    g++-aarch64-linux-gnu qemu-user-static libgtest-dev:arm64 libhwy-dev:arm64
    mmdebstrap
  )
  architectures+=(arm64)
elif [ "${1:-}" = "--package" ]; then
  # CPack's Debian generator reads the binaries with file and dpkg-shlibdeps.
  packages+=(dpkg-dev file)
fi
native=$(dpkg --print-architecture)
installed() {  # installed NAME[:ARCH]
  local name=${1%%:*} arch=$native
  [ "$name" = "$1" ] || arch=${1#*:}
  dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null | grep -Eq "^($arch|all) install ok installed$"
}
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
new_architectures=()
for a in "${architectures[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$a" || new_architectures+=("$a")
done
[ ${#missing[@]} -eq 0 ] && [ ${#new_architectures[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  echo "Installing ${missing[*]} with sudo." >&2
  as_root=(sudo)
else
  for a in "${new_architectures[@]}"; do
    echo "The $a architecture is missing: add it as root (dpkg --add-architecture $a, then apt-get update)." >&2
  done
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}), or install sudo, then run this again." >&2
  exit 1
fi
for a in "${new_architectures[@]}"; do
  "${as_root[@]}" dpkg --add-architecture "$a"
done
# apt waits up to ten minutes for another apt (an unattended upgrade, say)
# to let go of its lock instead of failing at once.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
