#!/usr/bin/env bash
# Installs what packaging needs, builds the player for /usr in a build
# folder of its own (optimised, without tests and benchmarks) with Debian's
# hardening flags, makes the Debian package with CPack and prints the
# package's path. The build's output goes to standard error, so that
# standard output is the path alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-package"
"$root/scripts/packages.sh" --package >&2

# Reproducible: every time the package holds (the archive's members, Qt's
# resources) is the last commit's, unless SOURCE_DATE_EPOCH says otherwise;
# the build's paths are mapped to "." below (dpkg-buildflags' fixfilepath).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH
  else
    unset SOURCE_DATE_EPOCH
    echo "Not a git checkout and SOURCE_DATE_EPOCH is unset: the package carries this build's time." >&2
  fi
fi

# The flags a Debian build gets, all hardening on, without debug
# information (the package's binary is stripped); file names in the binary
# are relative to the source folder (reproducible=+fixfilepath maps the
# folder, where the build folder lies too, to ".").
flags() {
  (cd "$root" && DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=+all" DEB_CXXFLAGS_MAINT_STRIP=-g \
    dpkg-buildflags --get "$1")
}
# A unity build (each folder's sources compiled together, a few at a time):
# most of a source's compile time goes on reading Qt's headers, which it
# reads once per batch; the test command builds the package twice.
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTAVRIX_BUILD_TESTS=OFF -DTAVRIX_BUILD_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >&2
cmake --build "$dir" -j"$(nproc)" >&2
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB) >&2
deb=("$dir"/*.deb)
[ -f "${deb[0]}" ] || { echo "CPack made no package in $dir" >&2; exit 1; }
echo "${deb[0]}"
