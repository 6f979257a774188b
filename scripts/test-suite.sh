#!/usr/bin/env bash
# Runs the whole test suite of a build tree through CTest, the end-to-end
# scenarios too, in a desktop session of its own (scripts/session.sh: an X
# server from display :90 on, or from TAVRIX_DISPLAY, a session bus and an
# accessibility bus). The package build of the profile
# pkg.tavrix-video-player.suite runs it as its test step (debian/rules),
# on this machine as in the other release's build.
#   scripts/test-suite.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
. "$here/session.sh"
cleanup() {
  session_stop
  rm -rf "$scratch"
}
trap cleanup EXIT
# A package build may run with a home that is not there (sbuild's); what
# the programs write under it goes to the scratch folder.
export HOME="$scratch/home"
mkdir "$HOME"
session_start "$scratch" "${TAVRIX_DISPLAY:-90}"
cd "$build"
ctest --output-on-failure --no-tests=error --timeout 300
