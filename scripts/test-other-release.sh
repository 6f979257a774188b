#!/usr/bin/env bash
# The player on the other supported Debian release: on a Debian 12 machine
# a root of Debian 13, on a Debian 13 machine a root of Debian 12, made with
# mmdebstrap from the mirror this machine's apt uses. Inside it
# scripts/packages.sh --suite installs what the tests need, the player is
# built (optimised, a unity build, of the benchmarks only the converter's)
# and its tests run through CTest, the end-to-end scenarios too, under an X
# server, a session bus and an accessibility bus of the root's own. The test
# command runs this after its own builds; it can run alone as well.
#
# The root, with its packages, is kept between runs as a tarball under
# /var/cache/tavrix-video-player/ (named after the release, the architecture
# and the mirror) and made again once it is a week old, so that it follows
# the release's updates; each run unpacks a fresh copy into build-root/ and
# removes it at the end.
#
# Everything that runs inside the root runs in a mount and PID namespace of
# its own: /proc, /dev, /sys, a temporary folder (/tmp) and the sample media
# are mounted there and nowhere else, every process still running inside is
# ended before they are unmounted, and the namespace's end takes whatever is
# left with it. A root is only ever removed once /proc/self/mountinfo shows
# nothing mounted in it (a recursive delete through a bound /dev would
# delete this machine's own device nodes).
#
# Needs root: run as root, or through sudo; without either it is skipped,
# with a message. Each step prints how long it took. The first display tried
# is :190 unless TAVRIX_DISPLAY names another; TAVRIX_KEEP_ROOT=1 keeps the
# root (in build-root/) for a look after the run. Exits non-zero on any
# failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

# The root while a run uses it, in the project's folder.
work_root="$root/build-root"
# Where the sources and the sample media are inside the root.
inner_project=/work/tavrix-video-player
inner_media=/work/shared/media

# ---- Timing ---------------------------------------------------------------

step() {  # step NAME COMMAND...: runs the command and says how long it took
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name" >&2
  "$@" || status=$?
  echo "== $name: $((SECONDS - start)) s$([ $status -eq 0 ] || echo ", failed ($status)")" >&2
  return $status
}

# ---- Inside the root (run by chroot) --------------------------------------

# What the tests need, through the project's own list; the package cache and
# lists go again, as in a root that mmdebstrap makes.
inside_packages() {
  "$1/packages.sh" --suite
  apt-get clean
  rm -rf /var/lib/apt/lists/*
}

# The optimised build and its suite in a session of the root's own.
inside_suite() {
  local scratch status=0
  scratch=$(mktemp -d)
  . "$inner_project/scripts/session.sh"
  trap session_stop EXIT
  session_start "$scratch" "${TAVRIX_DISPLAY:-190}"
  step "build in the root" cmake_build || return 1
  (cd "$inner_project/build" && step "tests in the root" \
    ctest --output-on-failure --no-tests=error --timeout 300) || status=1
  return $status
}

cmake_build() {
  cmake -S "$inner_project" -B "$inner_project/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIX_BUILD_TESTS=ON -DTAVRIX_BUILD_BENCHMARKS=ON -DTAVRIX_BUILD_PLAYER_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON \
    -DCMAKE_CXX_FLAGS=-Werror=deprecated-declarations
  cmake --build "$inner_project/build" -j"$(nproc)"
}

# ---- The namespace around the root (its first process) --------------------

# Whether anything is mounted at the folder or below it, as this mount
# namespace sees it (mountinfo writes a space in a path as \040).
mounted_below() {  # mounted_below ABSOLUTE_DIR
  local dir=${1%/} point
  while read -r _ _ _ _ point _; do
    point=$(printf '%b' "${point//\\/\\0}")
    case "$point/" in "$dir"/*) return 0 ;; esac
  done </proc/self/mountinfo
  return 1
}

# The processes of this PID namespace other than its first (this shell).
others() {
  local p
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" = 1 ] || [ "${p#/proc/}" = "$BASHPID" ] || echo "${p#/proc/}"
  done
}

# Runs as the first process of a PID namespace and in a mount namespace of
# its own (unshare --mount-proc gives it a /proc of this namespace alone):
# mounts what the tests need into the root, runs the step there, ends every
# process the step left running, unmounts.
in_namespace() {  # in_namespace ROOT STEP
  local dir=$1 step=$2 status=0 mounts=() m
  # The root is a mount of its own, as / is on a machine: the scenarios
  # that give the player a mount namespace of its own need that.
  mount --bind "$dir" "$dir"; mounts+=("$dir")
  mount -t proc proc "$dir/proc"; mounts+=("$dir/proc")
  mount --rbind /sys "$dir/sys"; mount --make-rslave "$dir/sys"; mounts+=("$dir/sys")
  mount --rbind /dev "$dir/dev"; mount --make-rslave "$dir/dev"; mounts+=("$dir/dev")
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$dir/tmp"; mounts+=("$dir/tmp")
  if [ -d "$root/../shared/media" ]; then
    mkdir -p "$dir$inner_media"
    mount --bind -o ro "$root/../shared/media" "$dir$inner_media"; mounts+=("$dir$inner_media")
  fi
  # apt inside finds the mirror by this machine's resolver.
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
  # The scripts for the packages step, which comes before the sources are
  # copied in, with debian/control, whose build dependencies it installs.
  mkdir "$dir/tmp/project"
  cp -r "$here" "$dir/tmp/project/scripts"
  cp -r "$root/debian" "$dir/tmp/project/debian"

  chroot "$dir" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TAVRIX_DISPLAY="${TAVRIX_DISPLAY:-190}" \
    /bin/bash /tmp/project/scripts/test-other-release.sh --inside "$step" || status=$?

  # Nothing started inside outlives the step: asked to end, then made to.
  if [ -n "$(others)" ]; then
    kill -TERM -1 2>/dev/null || true
    for _ in $(seq 50); do [ -z "$(others)" ] && break; sleep 0.1; done
    kill -KILL -1 2>/dev/null || true
    for _ in $(seq 50); do [ -z "$(others)" ] && break; sleep 0.1; done
  fi
  if [ -n "$(others)" ]; then
    echo "Processes are still running in the root; it stays mounted until they end." >&2
    return 1
  fi
  for ((m = ${#mounts[@]} - 1; m >= 0; m--)); do
    umount -R "${mounts[m]}" || status=1
  done
  return $status
}

# ---- On this machine -------------------------------------------------------

# Removes a root, once nothing is mounted in it; its own file system only.
remove_root() {  # remove_root DIR
  local dir=$1
  [ -e "$dir" ] || return 0
  dir=$(realpath "$dir")
  if mounted_below "$dir"; then
    echo "Not removing $dir: something is still mounted in it (see /proc/self/mountinfo)." >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

# Runs a step in the root, in namespaces of its own that end with it.
run_in_root() {  # run_in_root DIR STEP
  unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
    "$here/test-other-release.sh" --namespace "$1" "$2"
}

# The lines of apt's own sources for this release, each with its suite
# renamed to the other release's (bookworm-security becomes trixie-security).
mirror_lines() {  # mirror_lines THIS_RELEASE OTHER_RELEASE
  apt-get indextargets --format '$(TARGET_OF) $(SITE) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
    awk -v this="$1" -v other="$2" '
      $1 == "deb" && ($3 == this || index($3, this "-") == 1) {
        suite = other substr($3, length(this) + 1)
        key = $2 " " suite
        if (!(key in components)) order[++n] = key
        if (index(" " components[key] " ", " " $4 " ") == 0) components[key] = components[key] " " $4
      }
      END { for (i = 1; i <= n; i++) print "deb " order[i] components[order[i]] }'
}

on_machine() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      echo "The other release's root needs root: running it with sudo." >&2
      exec sudo env "PATH=$PATH" ${TAVRIX_DISPLAY:+"TAVRIX_DISPLAY=$TAVRIX_DISPLAY"} \
        ${TAVRIX_KEEP_ROOT:+"TAVRIX_KEEP_ROOT=$TAVRIX_KEEP_ROOT"} "$0" "$@"
    fi
    echo "Skipped the other release's root: making and entering it needs root or sudo." >&2
    return 0
  fi
  # chroot and the like, wherever the caller's PATH left them out.
  export PATH="/usr/local/sbin:/usr/sbin:/sbin:$PATH"
  local this other arch cache key tarball dir lines status=0 fresh before
  this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  case "$this" in
    bookworm) other=trixie ;;
    trixie) other=bookworm ;;
    *) echo "Skipped the other release's root: this machine is neither Debian 12 nor 13." >&2; return 0 ;;
  esac
  "$here/packages.sh" --tests
  arch=$(dpkg --print-architecture)
  mapfile -t lines < <(mirror_lines "$this" "$other")
  if [ ${#lines[@]} -eq 0 ]; then
    echo "apt's sources name no suite of $this to take the mirror from." >&2
    return 1
  fi
  printf 'Mirror: %s\n' "${lines[@]}" >&2

  cache=/var/cache/tavrix-video-player
  key=$(printf '%s\n' "$other" "$arch" "${lines[@]}" | sha256sum | cut -c1-12)
  tarball="$cache/root-$other-$arch-$key.tar"
  dir=$work_root
  remove_root "$dir"
  mkdir -p "$cache"
  # A root left by a failed or interrupted run goes too.
  trap '[ -n "${TAVRIX_KEEP_ROOT:-}" ] || remove_root "$work_root"' EXIT

  fresh=$(find "$tarball" -mtime -7 2>/dev/null || true)
  if [ -n "$fresh" ]; then
    mkdir "$dir"
    step "unpack the cached root ($tarball)" \
      tar --numeric-owner --xattrs --xattrs-include='*' -xpf "$tarball" -C "$dir" || return 1
  else
    # mmdebstrap mounts inside the root as it works: in namespaces of its
    # own, so that nothing it mounts or starts outlives it on this machine.
    step "make a $other root with mmdebstrap" \
      unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
      mmdebstrap --variant=apt --mode=root "$other" "$dir" "${lines[@]}" || return 1
  fi
  before=$(md5sum <"$dir/var/lib/dpkg/status")
  step "install the packages in the root" run_in_root "$dir" packages || return 1
  if [ -z "$fresh" ] || [ "$before" != "$(md5sum <"$dir/var/lib/dpkg/status")" ]; then
    mounted_below "$(realpath "$dir")" && { echo "$dir is still mounted on." >&2; return 1; }
    step "keep the root in $cache" keep_root "$dir" "$tarball" "$cache/root-$other-$arch-" || status=1
  fi
  mkdir -p "$dir$inner_project"
  (cd "$root" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$dir$inner_project"
  step "build and test in the $other root" run_in_root "$dir" suite || status=1
  if [ -n "${TAVRIX_KEEP_ROOT:-}" ]; then
    echo "Kept the root in $dir (TAVRIX_KEEP_ROOT)." >&2
  else
    step "remove the root" remove_root "$dir" || status=1
  fi
  return $status
}

# Writes the root's tarball beside the old ones, then puts it in their place.
keep_root() {  # keep_root DIR TARBALL PREFIX
  local new="$2.new.$$"
  tar --numeric-owner --xattrs --xattrs-include='*' --one-file-system -cf "$new" -C "$1" .
  rm -f "$3"*.tar
  mv "$new" "$2"
}

case "${1:-}" in
  --namespace) in_namespace "$2" "$3" ;;
  --inside)
    case "$2" in
      packages) inside_packages /tmp/project/scripts ;;
      suite) inside_suite ;;
    esac
    ;;
  *) on_machine "$@" ;;
esac
