#!/usr/bin/env bash
# Runs the package's tests (debian/tests/control) with autopkgtest on the
# packages and the source package that a .changes file names, in a
# throwaway testbed of the release given: autopkgtest-virt-unshare unpacks
# the test root that scripts/testbed.sh makes (and keeps) into a folder of
# its own, enters it in a user namespace, and removes it afterwards.
#   scripts/autopkgtest.sh RELEASE CHANGES
# The tests' X servers take the first free display from :99 on, or from
# TAVRIX_DISPLAY. Needs root (for the testbed's root file system).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
release=$1 changes=$(realpath "$2")
# Its whole log and the tests' own output, for a look afterwards.
out="$root/build-autopkgtest-$release"
rm -rf "$out"
tarball=$("$here/testbed.sh" "$release" test)
# From the folder of the .changes file: autopkgtest takes the source package
# the file names, and never a source tree that the current folder happens
# to be.
cd "$(dirname "$changes")"
changes=$(basename "$changes")
# The root holds no package lists (mmdebstrap leaves none): autopkgtest
# fetches them and brings the root up to date first (--apt-upgrade). Its
# output goes through a pipe: a program in the testbed that opens
# /dev/stdout anew would empty a file there.
autopkgtest --apt-upgrade --output-dir="$out" --env="TAVRIX_DISPLAY=${TAVRIX_DISPLAY:-99}" "$changes" -- \
  unshare --release "$release" --arch "$(dpkg --print-architecture)" --tarball "$tarball" 2>&1 | cat
