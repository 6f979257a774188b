#!/usr/bin/env bash
# The Debian packages as scripts/test.sh checks them, each step with Debian's
# own tool:
#   - this machine's package, built by scripts/package.sh with the build
#     profile pkg.tavrix-video-player.suite, so that the build runs the whole
#     test suite in its own tree (debian/rules); or the package given, which
#     such a build made (scripts/test.sh builds it first; "none" where that
#     build failed);
#   - reprotest builds it again without its tests, from a copy of the
#     sources elsewhere, with what a rebuilder meets varied (see
#     REPROTEST_VARY below), and compares the packages with the first
#     build's, byte for byte; the arm64 package, cross-built, alike;
#   - lintian on the source package and both binary packages, where any
#     error, warning or informational tag fails (scripts/legs.sh);
#   - autopkgtest runs the package's tests (debian/tests/control) on this
#     machine's package, installed in a throwaway testbed of this release
#     (autopkgtest-virt-unshare on a root that scripts/testbed.sh makes).
#   scripts/test-packages.sh [DEB [ARM64_DEB]]
# Either package is built here unless given ("none" where its build failed,
# "-" where it is checked elsewhere: scripts/test.sh checks the arm64
# package as soon as its builds' lane has made it, with
# "scripts/test-packages.sh - ARM64_DEB"). autopkgtest runs beside
# reprotest's build: its tests mostly wait on the player's clock.
# Each step prints how long it took. Exits non-zero on any failure. The
# reprotest and autopkgtest steps need root (as root, or through sudo;
# without either they are skipped, with a message).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$here/legs.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
native=$(dpkg --print-architecture)
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# What reprotest varies between the two builds: everything it knows except
# the build user and group (which needs a second user set up for sudo).
# Debian's flags map the build path away; the time stamps come from
# debian/changelog.
REPROTEST_VARY=-user_group

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo env "PATH=$PATH" ${TAVRIX_DISPLAY:+"TAVRIX_DISPLAY=$TAVRIX_DISPLAY"})
  else
    as_root=(none)
  fi
fi
with_root() {  # with_root WHAT COMMAND...: as root, or skipped with a message
  local what=$1
  shift
  if [ "${as_root[*]:-}" = none ]; then
    echo "Skipped $what: it needs root or sudo." >&2
    return 0
  fi
  "${as_root[@]}" "$@"
}

lint() {  # lint CHANGES
  if lintian "${tavrix_lintian_options[@]}" "$1"; then
    echo "lintian: nothing to report on $(basename "$1")"
  else
    return 1
  fi
}

# reprotest builds the package again from a copy of the sources, with
# what a rebuilder meets varied, and compares its packages with those of the
# first build (the control build), laid out as reprotest lays out its own
# builds: the packages, and an empty folder for the sources. The second
# build leaves out the tests, which add nothing to a package.
reproduce() {  # reproduce DEB [dpkg-buildpackage options...]
  local deb=$1 control="$scratch/control-$(basename "$1")" sources="$scratch/sources-$(basename "$1")"
  shift
  mkdir -p "$control/source-root" "$sources"
  cp -p "$(dirname "$deb")"/*.deb "$control/"
  # The sources as scripts/package.sh copies them, without the checkout's
  # build folders.
  (cd "$root" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$sources"
  with_root reprotest nice -n 19 reprotest --verbosity=1 --vary="$REPROTEST_VARY" --min-cpus="$(nproc)" --no-diffoscope \
    --store-dir="$scratch/reprotest-$(basename "$deb")" --control-build="$control" \
    -c "DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --no-sign -b $*" "$sources" '../*.*deb'
}

# ---- This machine's package ------------------------------------------------
if [ "${1:-}" = none ] || [ "${1:-}" = - ]; then
  deb=$1
elif [ -n "${1:-}" ]; then
  deb=$1
else
  deb=$(leg "package build with the whole suite ($native)" \
    env DEB_BUILD_PROFILES=pkg.tavrix-video-player.suite "$root/scripts/package.sh") || deb=
fi
if [ "$deb" = none ]; then
  echo "No package of $native to check: its build failed." >&2
  status=1
elif [ "$deb" = - ]; then
  :
elif [ -n "$deb" ] && [ -f "$deb" ]; then
  leg "autopkgtest ($release)" with_root autopkgtest "$here/autopkgtest.sh" "$release" "${deb%.deb}.changes" \
    >"$scratch/autopkgtest.log" 2>&1 &
  autopkgtest=$!
  leg "reprotest ($native)" reproduce "$deb" -Pnocheck || status=1
  leg "lintian ($native)" lint "${deb%.deb}.changes" || status=1
  wait "$autopkgtest" || status=1
  cat "$scratch/autopkgtest.log" >&2
else
  status=1
fi

# ---- arm64 -----------------------------------------------------------------
if [ -n "${2:-}" ]; then
  deb=$2
else
  deb=$(leg "package build (arm64)" "$root/scripts/package.sh" arm64) || deb=none
fi
if [ "$deb" = - ]; then
  :
elif [ "$deb" != none ] && [ -f "$deb" ]; then
  leg "reprotest (arm64)" reproduce "$deb" --host-arch arm64 -Pcross,nocheck || status=1
  leg "lintian (arm64)" lint "${deb%.deb}.changes" || status=1
else
  echo "No package of arm64 to check: its build failed." >&2
  status=1
fi
exit $status
