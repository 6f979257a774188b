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
#
# Three lanes run side by side, so that the machine's cores compute while a
# suite waits on the player's clock and the buses:
#   - the tests' lane, here: this machine's package and its suite, then the
#     other suites as their builds are ready, then the package checks;
#   - the builds' lane: the sanitizer, arm64 and fuzz builds, and the arm64
#     package with its checks;
#   - with root, the other release's lane: the testbeds of both releases,
#     made with mmdebstrap (or taken from the cache), then the other
#     release's package build with its suite, its lintian and autopkgtest.
# Every compiler, every testbed's making and every test that only computes
# runs with the lowest CPU priority (nice 19), and the suites whose
# end-to-end scenarios go by the player's clock with the normal one, so that
# a scenario's picture keeps its time whatever is built beside it. A lane's
# output goes to a log of its own, shown when the lane ends. Prints each
# leg's time as it ends, and all of them at the end. Exits non-zero on any
# failure.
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
  nice -n 19 cmake --build "$dir" -j"$jobs"
}

# A lane's step ends in a file of its own, which the tests' lane waits for:
# its status.
lane_step() {  # lane_step NAME COMMAND...
  local name=$1 status=0
  shift
  leg "$name" "$@" || status=$?
  echo "$status" >"$scratch/done-$name"
  return $status
}
await() {  # await NAME: the status of a lane's step, once it has ended
  local name=$1
  while [ ! -e "$scratch/done-$name" ]; do sleep 1; done
  return "$(cat "$scratch/done-$name")"
}

# ---- The builds' lane ---------------------------------------------------------
builds_lane() {
  # Optimised as the sanitizers' own guides advise (-O1) and with line
  # tables only (-g1), enough for their reports' file and line: it compiles
  # in half the time of -O2 with full debug information.
  lane_step "sanitizer build" build "$root/build-sanitize" -DTAVRIX_SANITIZE=ON -DTAVRIX_BUILD_TESTS=ON \
    -DTAVRIX_BUILD_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" || true
  # The player on arm64: cross-built with Debian's aarch64 toolchain and
  # the arm64 libraries of multiarch, with the tests that run under
  # qemu-user; with line tables only (-g1) as debug information, enough
  # for a backtrace's files and lines.
  lane_step "arm64 build" build "$root/build-arm64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DTAVRIX_CONVERTER_ONLY=OFF -DTAVRIX_BUILD_TESTS=ON -DTAVRIX_QT_TESTS=ON -DTAVRIX_BUILD_BENCHMARKS=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" || true
  # The fuzz build (clang with libFuzzer, no Qt).
  lane_step "fuzz build" build "$root/build-fuzz" -DTAVRIX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ || true
  # The arm64 package, then its checks: reprotest builds it again and
  # compares, and lintian (scripts/test-packages.sh).
  local deb
  deb=$(lane_step "package build (arm64)" nice -n 19 "$root/scripts/package.sh" arm64) || true
  lane_step "arm64 package checks" "$root/scripts/test-packages.sh" - "${deb:-none}" || true
}

# ---- The other release's lane (root only) --------------------------------------
# The other release's build root comes first, since its package build is
# the lane's longest step and starts as soon as the root is there; the test
# roots are made beside that build (mostly a wait on the mirror): the other
# release's first, which the lane needs after the build, then this
# release's, which the tests' lane needs at its end.
this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$this" in bookworm) other=trixie ;; trixie) other=bookworm ;; *) other= ;; esac
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo env "PATH=$PATH")
else
  as_root=(none)
fi
other_lane() {
  local testbed=(nice -n 19 "${as_root[@]}" "$root/scripts/testbed.sh")
  lane_step "the $other build root" "${testbed[@]}" "$other" build >/dev/null || true
  {
    lane_step "the $other test root" "${testbed[@]}" "$other" test >/dev/null || true
    lane_step "the $this test root" "${testbed[@]}" "$this" test >/dev/null || true
  } &
  # Debian 13 on a Debian 12 machine, Debian 12 on a Debian 13 one: its
  # package build with the whole optimised suite, end-to-end scenarios
  # included, its lintian and autopkgtest (scripts/test-other-release.sh
  # says how; scripts/testbed.sh hands it the test root once that is
  # made). Its suite has a display of its own.
  lane_step "the other release" env TAVRIX_DISPLAY=190 "$root/scripts/test-other-release.sh" || true
  wait
}

lanes=()
cleanup() {
  session_stop
  for pid in "${lanes[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
# Each lane in a process group of its own (set -m), which the cleanup ends.
set -m
builds_lane >"$scratch/builds.log" 2>&1 &
lanes+=($!)
if [ "${as_root[*]:-}" != none ] && [ -n "$other" ]; then
  other_lane >"$scratch/other.log" 2>&1 &
  lanes+=($!)
else
  echo "Skipped the testbeds and the other release: they need root or sudo (or this machine is neither Debian 12 nor 13)." >&2
  for name in "the $other build root" "the $other test root" "the $this test root" "the other release"; do
    echo 0 >"$scratch/done-$name"
  done
fi
set +m
show_log() {  # show_log NAME FILE
  echo "==== The $1's log" >&2
  cat "$2" >&2
  echo "==== End of the $1's log" >&2
}

# ---- The tests' lane ----------------------------------------------------------
# A private runtime folder, an X server, a session bus and an accessibility
# bus of the run's own; the first display tried is :90 unless TAVRIX_DISPLAY
# names another.
. "$root/scripts/session.sh"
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

# This compiler's sanitizer runtime can mistake a dynamic TLS block of glibc
# 2.25+ for an old-style one and hand the leak checker a bogus range, which
# crashes its tracer at exit now and then (mostly after OpenGL tests, whose
# driver is loaded with dlopen). Dynamic TLS is therefore not tracked.
if await "sanitizer build"; then
  (export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0"
   export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
   export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
   cd "$root/build-sanitize" && leg "sanitizer suite" nice -n 5 ctest --output-on-failure --no-tests=error --timeout 600) ||
    status=1
else
  status=1
fi

# The arm64 tests under qemu-user: the converter's test program once per
# emulated CPU of the toolchain file, from NEON alone to SVE2 at 2048 bits
# (each run prints every test by name, the conversion path in it, as run or
# skipped), the plain tests, and the end-to-end scenarios of playback on
# this run's X display and buses, with the drivers running natively (their
# waits are stretched by the emulator's slowdown).
if await "arm64 build"; then
  (cd "$root/build-arm64" && leg "arm64 tests under qemu" nice -n 19 ctest --verbose --no-tests=error -j"$jobs") || status=1
else
  status=1
fi

# The inputs that once failed, then a minute of fuzzing the media path
# (run_fuzzer.sh sets the sanitizers' options of its own).
if await "fuzz build"; then
  (cd "$root/build-fuzz" && leg "fuzzing" nice -n 19 ctest --output-on-failure --no-tests=error --timeout 600) || status=1
else
  status=1
fi

# This machine's package: reprotest builds it again and compares, lintian
# checks it, and autopkgtest tests it in a throwaway testbed
# (scripts/test-packages.sh says how); the builds' lane has checked the
# arm64 package alike.
await "the $this test root" || status=1
"$root/scripts/test-packages.sh" "${deb:-none}" - || status=1
await "arm64 package checks" || status=1
show_log "builds' lane" "$scratch/builds.log"

# ---- The other supported Debian release ----------------------------------
await "the other release" || status=1
[ ! -e "$scratch/other.log" ] || show_log "other release's lane" "$scratch/other.log"

leg_summary
exit $status
