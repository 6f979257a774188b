#!/usr/bin/env bash
# Installs what the tests need, builds the player, its tests and benchmarks,
# and runs every test through CTest under Xvfb with a private session bus and
# an accessibility bus behind it: once in an optimised build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer; cross-builds the player
# and its tests for arm64 and runs them under qemu (the frame converter's on
# several emulated CPUs); then fuzzes the media path for a minute, and builds
# the Debian packages (this machine's and arm64's) twice, in two folders, and
# checks that both builds are the same bytes, that lintian finds nothing and
# that this machine's package works: installed, run, validated and removed.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/packages.sh" --tests

jobs=$(nproc)
# Every build fails on a deprecated call, of FFmpeg, Qt or anything else:
# the player builds without deprecation warnings on Debian 12 and 13.
build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-Werror=deprecated-declarations "$@"
  cmake --build "$dir" -j"$jobs"
}

# A private runtime folder, an X server, a session bus and an accessibility
# bus of the run's own; the first display tried is :90 unless TAVRIX_DISPLAY
# names another.
scratch=$(mktemp -d)
. "$root/scripts/session.sh"
cleanup() {
  session_stop
  rm -rf "$scratch"
}
trap cleanup EXIT
session_start "$scratch" "${TAVRIX_DISPLAY:-90}"

status=0
# The two builds that carry the tests are unity builds (each folder's
# sources compiled together, a few at a time): most of a source's compile
# time here goes on reading Qt's headers, which a unity build reads once per
# batch. So is the package below.
# The options are given every time: scripts/run.sh builds in the same folder
# without the tests and benchmarks, and the cache would keep that.
build "$root/build" -DTAVRIX_BUILD_TESTS=ON -DTAVRIX_BUILD_BENCHMARKS=ON -DCMAKE_UNITY_BUILD=ON
(cd "$root/build" && ctest --output-on-failure --no-tests=error --timeout 300) || status=1

# Optimised as the sanitizers' own guides advise (-O1) and with line tables
# only (-g1), enough for their reports' file and line: it compiles in half
# the time of -O2 with full debug information.
build "$root/build-sanitize" -DTAVRIX_SANITIZE=ON -DTAVRIX_BUILD_TESTS=ON -DTAVRIX_BUILD_BENCHMARKS=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
# This compiler's sanitizer runtime can mistake a dynamic TLS block of glibc
# 2.25+ for an old-style one and hand the leak checker a bogus range, which
# crashes its tracer at exit now and then (mostly after OpenGL tests, whose
# driver is loaded with dlopen). Dynamic TLS is therefore not tracked.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
(cd "$root/build-sanitize" && ctest --output-on-failure --no-tests=error --timeout 600) || status=1

# The player on arm64: cross-built with Debian's aarch64 toolchain and the
# arm64 libraries of multiarch, with the tests that run under qemu-user: the
# converter's test program once per emulated CPU of the toolchain file, from
# NEON alone to SVE2 at 2048 bits (each run prints every test by name, the
# conversion path in it, as run or skipped), the plain tests, and the
# end-to-end scenarios of playback on this run's X display and buses, with
# the drivers running natively.
build "$root/build-arm64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DTAVRIX_CONVERTER_ONLY=OFF \
  -DTAVRIX_BUILD_TESTS=ON -DTAVRIX_QT_TESTS=ON -DTAVRIX_BUILD_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON
(cd "$root/build-arm64" && ctest --verbose --no-tests=error -j"$jobs") || status=1

# The fuzz build (clang with libFuzzer, no Qt): the inputs that once failed,
# then a minute of fuzzing the media path (run_fuzzer.sh sets the sanitizers'
# options of its own).
build "$root/build-fuzz" -DTAVRIX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
(cd "$root/build-fuzz" && ctest --output-on-failure --no-tests=error --timeout 600) || status=1

# The Debian packages: each built twice and compared, linted, and this
# machine's installed and checked.
"$root/scripts/test-packages.sh" || status=1

# ---- The other supported Debian release ----------------------------------
# Debian 13 on a Debian 12 machine, Debian 12 on a Debian 13 one: the
# optimised build and its suite, end-to-end scenarios included, in a root of
# that release (scripts/test-other-release.sh says how).
"$root/scripts/test-other-release.sh" || status=1

exit $status
