#!/usr/bin/env bash
# The Debian packages as scripts/test.sh checks them, after its builds:
# this machine's package and the arm64 one, each built by scripts/package.sh
# twice, the second time from a copy of the sources in another folder and
# without the package's own tests (the first build ran them; they add
# nothing to a package), and every package of the two builds compared byte
# for byte; lintian on the source package and the binary packages, where
# any error, warning or informational tag fails; then this machine's package
# installed, started through the bus and its desktop entry, validated and
# removed by the checks of tests/package/. Exits non-zero on any failure.
#
# The checks are a CMake project of their own, handed the package; they
# start their own session bus and look for the program's window on the X
# display of DISPLAY. They install the package on this machine: as root, or
# through sudo for a user (without either they are skipped).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

copy="$scratch/second-folder"
mkdir "$copy"
(cd "$root" && tar --exclude='./build*' --exclude=./.git -cf - .) | (cd "$copy" && tar -xf -)
native=$(dpkg --print-architecture)
native_deb=
for arch in "$native" arm64; do
  if ! deb=$("$root/scripts/package.sh" "$arch") ||
    ! deb2=$(DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" "$copy/scripts/package.sh" "$arch"); then
    status=1
    continue
  fi
  [ "$arch" != "$native" ] || native_deb=$deb
  for first in "$(dirname "$deb")"/*.deb; do
    second="$(dirname "$deb2")/$(basename "$first")"
    sha256sum "$first" "$second"
    if ! cmp "$first" "$second"; then
      echo "$(basename "$first") is not reproducible: two builds of the same sources differ." >&2
      status=1
    fi
  done
  # The .changes file names the source package (this machine's build) and
  # the binary packages.
  changes=${deb%.deb}.changes
  if lintian --display-info --pedantic --fail-on error,warning,info "$changes"; then
    echo "lintian: nothing to report on $(basename "$changes")"
  else
    status=1
  fi
done

if [ -n "$native_deb" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    echo "The package checks install the package system-wide: running them with sudo." >&2
    as_root=(sudo env "PATH=$PATH" "DISPLAY=$DISPLAY" ${XAUTHORITY:+"XAUTHORITY=$XAUTHORITY"}
             "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "HOME=$HOME")
  else
    as_root=(none)
    echo "Skipped the package checks: they install the package system-wide, which needs root or sudo." >&2
  fi
  if [ "${as_root[*]:-}" != none ]; then
    { cmake -S "$root/tests/package" -B "$root/build-package-tests" -DTAVRIX_DEB="$native_deb" &&
      (cd "$root/build-package-tests" && "${as_root[@]}" ctest --output-on-failure --no-tests=error --timeout 300); } || status=1
    # What the checks wrote there as root goes back to the user.
    [ ${#as_root[@]} -eq 0 ] || sudo chown -R "$(id -u):$(id -g)" "$root/build-package-tests"
  fi
fi
exit $status
