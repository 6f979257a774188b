#!/usr/bin/env bash
# Installs what the tests need and runs every test, each leg timed:
#   - the Debian package of this machine, built with the build profile
#     pkg.tavrix-video-player.suite: an optimised build (Debian's flags) of
#     the player, its tests and benchmarks, whose whole suite runs through
#     CTest in the package's own build tree under Xvfb with a private
#     session bus and an accessibility bus (debian/rules);
#   - the suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   - the player and its tests cross-built for arm64 and run under qemu (the
#     frame converter's on several emulated CPUs);
#   - a minute of fuzzing the media path;
#   - the packages checked with Debian's tools (scripts/test-packages.sh):
#     reprotest builds each package again and compares, lintian, and
#     autopkgtest runs the package's tests in a throwaway testbed;
#   - the other Debian release (scripts/test-other-release.sh): its package
#     build with the whole suite, its lintian and autopkgtest.
# The testbeds of both releases are made with mmdebstrap while this machine
# compiles (or taken from the cache). Prints each leg's time as it ends and
# all of them at the end. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/legs.sh"
scratch=$(mktemp -d)
export TAVRIX_LEG_TIMES="$scratch/leg-times"
leg "install what the tests need" "$root/scripts/packages.sh" --tests

jobs=$(nproc)
# Every build fails on a deprecated call, of FFmpeg, Qt or anything else:
# the player builds without deprecation warnings on Debian 12 and 13.
build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-Werror=deprecated-declarations "$@"
  cmake --build "$dir" -j"$jobs"
}

# The testbeds of the package checks on both releases, made with mmdebstrap
# (mostly downloads) beside the builds, or found in the cache; their output
# goes to a log of their own, shown at the end.
testbeds() {
  local this other
  this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  case "$this" in bookworm) other=trixie ;; trixie) other=bookworm ;; *) return 0 ;; esac
  "$root/scripts/testbed.sh" "$this" test && "$root/scripts/testbed.sh" "$other" build &&
    "$root/scripts/testbed.sh" "$other" test
}
testbeds_pid=
if [ "$(id -u)" -eq 0 ]; then
  leg "testbeds (beside the builds)" testbeds >"$scratch/testbeds.log" 2>&1 &
  testbeds_pid=$!
fi

# A private runtime folder, an X server, a session bus and an accessibility
# bus of the run's own; the first display tried is :90 unless TAVRIX_DISPLAY
# names another.
. "$root/scripts/session.sh"
cleanup() {
  session_stop
  [ -z "$testbeds_pid" ] || kill "$testbeds_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
session_start "$scratch" "${TAVRIX_DISPLAY:-90}"

status=0
# The optimised suite runs in the package's own build tree: the package
# build of the profile pkg.tavrix-video-player.suite builds the tests and
# benchmarks beside the player, with Debian's flags, as a unity build (each
# folder's sources compiled together, a few at a time: most of a source's
# compile time here goes on reading Qt's headers, which a unity build reads
# once per batch), and runs every test (debian/rules).
deb=$(leg "package build with the whole optimised suite" \
  env DEB_BUILD_PROFILES=pkg.tavrix-video-player.suite "$root/scripts/package.sh") || { status=1; deb=; }

# Optimised as the sanitizers' own guides advise (-O1) and with line tables
# only (-g1), enough for their reports' file and line: it compiles in half
# the time of -O2 with full debug information.
leg "sanitizer build" build "$root/build-sanitize" -DTAVRIX_SANITIZE=ON -DTAVRIX_BUILD_TESTS=ON -DTAVRIX_BUILD_BENCHMARKS=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
# This compiler's sanitizer runtime can mistake a dynamic TLS block of glibc
# 2.25+ for an old-style one and hand the leak checker a bogus range, which
# crashes its tracer at exit now and then (mostly after OpenGL tests, whose
# driver is loaded with dlopen). Dynamic TLS is therefore not tracked.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
(cd "$root/build-sanitize" && leg "sanitizer suite" ctest --output-on-failure --no-tests=error --timeout 600) || status=1

# The player on arm64: cross-built with Debian's aarch64 toolchain and the
# arm64 libraries of multiarch, with the tests that run under qemu-user: the
# converter's test program once per emulated CPU of the toolchain file, from
# NEON alone to SVE2 at 2048 bits (each run prints every test by name, the
# conversion path in it, as run or skipped), the plain tests, and the
# end-to-end scenarios of playback on this run's X display and buses, with
# the drivers running natively.
leg "arm64 build" build "$root/build-arm64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DTAVRIX_CONVERTER_ONLY=OFF \
  -DTAVRIX_BUILD_TESTS=ON -DTAVRIX_QT_TESTS=ON -DTAVRIX_BUILD_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON
(cd "$root/build-arm64" && leg "arm64 tests under qemu" ctest --verbose --no-tests=error -j"$jobs") || status=1

# The fuzz build (clang with libFuzzer, no Qt): the inputs that once failed,
# then a minute of fuzzing the media path (run_fuzzer.sh sets the sanitizers'
# options of its own).
leg "fuzz build" build "$root/build-fuzz" -DTAVRIX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
(cd "$root/build-fuzz" && leg "fuzzing" ctest --output-on-failure --no-tests=error --timeout 600) || status=1

if [ -n "$testbeds_pid" ]; then
  leg "waiting for the testbeds" wait "$testbeds_pid" || status=1
  testbeds_pid=
  cat "$scratch/testbeds.log" >&2
fi

# The Debian packages: reprotest builds each again and compares, lintian
# checks them, and autopkgtest tests this machine's in a throwaway testbed
# (scripts/test-packages.sh says how).
"$root/scripts/test-packages.sh" "${deb:-none}" || status=1

# ---- The other supported Debian release ----------------------------------
# Debian 13 on a Debian 12 machine, Debian 12 on a Debian 13 one: its
# package build with the whole optimised suite, end-to-end scenarios
# included, its lintian and autopkgtest, in roots of that release
# (scripts/test-other-release.sh says how).
"$root/scripts/test-other-release.sh" || status=1

leg_summary
exit $status
