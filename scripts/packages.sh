#!/usr/bin/env bash
# Installs the Debian packages the player needs to build and run (no
# option); with --suite what its two test passes need as well (the optimised
# and sanitizer builds' suites, end-to-end scenarios included); with --tests
# everything the test command needs; with --package (or --package ARCH, to
# cross-build for ARCH) what building its Debian package needs. Run as root
# it installs them itself; run by a user, through sudo; where neither can,
# it names what to install and fails. The same lists serve Debian 12 and
# Debian 13.
#
# What building the player needs is named once, as debian/control's
# Build-Depends, which apt-get build-dep reads (with the nocheck profile,
# without what only the package build's own tests need). A cross build adds
# the architecture to dpkg for its libraries (name:ARCH beside the
# machine's own) and takes Debian's cross compilers. The tests cross-build
# the player and its tests for arm64 and run them under qemu.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(dpkg --print-architecture)
# What the built player needs to run here.
packages=(qt6-qpa-plugins fonts-dejavu-core)
# apt-get build-dep's options for each build: this machine's by default.
builds=("-P nocheck")
# Architectures the player is cross-built for.
cross=()
# What the two test passes need beside the build (their libraries, the
# tools that make the test media, the X server, the buses and accessibility
# the scenarios read the program through, and the Wayland compositors they
# run it under) is named once too, in debian/control, for the package
# build that runs the whole suite: the build profile
# pkg.tavrix-video-player.suite.
suite_build="-P pkg.tavrix-video-player.suite"
case "${1:-}" in
  --suite)
    builds=("$suite_build")
    ;;
  --tests)
    packages+=(
      dpkg-dev lintian
      clang libclang-rt-dev llvm
      # The arm64 player under qemu, drawing with Mesa's software renderer
      # through Qt's X11 platform.
      qemu-user-static qt6-qpa-plugins:arm64 libgl1-mesa-dri:arm64 libglx-mesa0:arm64
      # Debian's tools for the packages: testbeds of either release made
      # with mmdebstrap (dpkg through eatmydata) and entered in user
      # namespaces (uidmap), sbuild, autopkgtest, and reprotest with what
      # it varies between builds (faketime for the time, disorderfs for the
      # file order, locales-all for the locales).
      mmdebstrap eatmydata uidmap sbuild autopkgtest reprotest faketime disorderfs locales-all
    )
    # This machine's package with the whole suite, the sanitizer build, the
    # arm64 packages and the arm64 build with the tests that run under qemu.
    builds=("$suite_build" "--host-architecture arm64 -P cross")
    cross=(arm64)
    ;;
  --package)
    packages+=(dpkg-dev)
    if [ -z "${2:-}" ] || [ "$2" = "$native" ]; then
      builds=("")
    else
      builds=("--host-architecture $2 -P cross,nocheck")
      cross=("$2")
    fi
    ;;
esac
for a in "${cross[@]}"; do
  packages+=("crossbuild-essential-$a")
done

installed() {  # installed NAME[:ARCH]
  local name=${1%%:*} arch=$native
  [ "$name" = "$1" ] || arch=${1#*:}
  dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null | grep -Eq "^($arch|all) install ok installed$"
}
# build_deps_met [apt-get build-dep options]: whether nothing is left to
# install for the build. A simulation needs no root; it fails where the
# package lists do not know a name yet.
build_deps_met() {
  local plan
  plan=$(apt-get -s build-dep "$@" "$root" 2>/dev/null) && ! grep -q '^Inst ' <<<"$plan"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
new_architectures=()
for a in "${cross[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$a" || new_architectures+=("$a")
done
unmet=()
for options in "${builds[@]}"; do
  # shellcheck disable=SC2086  # the options are words
  [ ${#new_architectures[@]} -eq 0 ] && build_deps_met $options || unmet+=("$options")
done
[ ${#missing[@]} -eq 0 ] && [ ${#new_architectures[@]} -eq 0 ] && [ ${#unmet[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  echo "Installing what the player needs with sudo." >&2
  as_root=(sudo)
else
  for a in "${new_architectures[@]}"; do
    echo "The $a architecture is missing: add it as root (dpkg --add-architecture $a, then apt-get update)." >&2
  done
  [ ${#missing[@]} -eq 0 ] || echo "These Debian packages are missing: ${missing[*]} (apt-get install them as root)." >&2
  for options in "${unmet[@]}"; do
    echo "Build dependencies are missing: run apt-get build-dep ${options:+$options }$root as root." >&2
  done
  echo "Or install sudo, then run this again." >&2
  exit 1
fi
for a in "${new_architectures[@]}"; do
  "${as_root[@]}" dpkg --add-architecture "$a"
done
# apt waits up to ten minutes for another apt (an unattended upgrade, say)
# to let go of its lock instead of failing at once.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends)
"${apt[@]}" update
# On a machine that is thrown away after the run (CI's: .ci/run sets
# TAVRIX_THROWAWAY_MACHINE), dpkg does not wait for each file to reach the
# disk (eatmydata), and man-db does not rebuild its index after each batch
# of packages: what a crash could lose there, nobody keeps.
if [ -n "${TAVRIX_THROWAWAY_MACHINE:-}" ]; then
  installed eatmydata || "${apt[@]}" install eatmydata
  "${as_root[@]}" rm -f /var/lib/man-db/auto-update
  apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive eatmydata apt-get -o DPkg::Lock::Timeout=600 -y -qq
    --no-install-recommends)
fi
[ ${#missing[@]} -eq 0 ] || "${apt[@]}" install "${missing[@]}"
for options in "${unmet[@]}"; do
  # shellcheck disable=SC2086  # the options are words
  "${apt[@]}" build-dep $options "$root"
done
