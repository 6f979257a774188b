#!/usr/bin/env bash
# Makes the root file system tarball of a testbed with mmdebstrap and prints
# its path: Debian's own virtualisation servers (autopkgtest-virt-unshare,
# sbuild --chroot-mode=unshare) unpack a fresh copy of it for each use, in a
# user namespace, and throw that away afterwards.
#
#   scripts/testbed.sh RELEASE build   a buildd root with the build
#                                      dependencies of every build profile
#                                      (the whole test suite's too) and lintian
#   scripts/testbed.sh RELEASE test    an apt root with what the package's
#                                      tests need beside the package itself
#                                      (debian/tests/control); nothing of
#                                      what the package depends on comes
#                                      with it unless a test needs it, so
#                                      that a test can tell what the
#                                      package brings
#
# RELEASE is bookworm or trixie; the root comes from the mirror that this
# machine's apt already uses, as read from apt's own sources, with the
# suite renamed where RELEASE is the other release. The tarball is kept in
# /var/cache/tavrix-video-player/, named after the release, the kind, the
# architecture and a key of the mirror and the lists of packages, and made
# again once it is a week old, so that it follows the release's updates.
# Whoever asks for a root while another is making it waits for that one.
# Packages are unpacked with eatmydata (mmdebstrap's own hook), which a
# throwaway root loses nothing by.
#
# Needs root (run as root, or through sudo). Gives root subordinate user
# and group ids for the user namespaces (usermod) where it has none yet.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
release=$1 kind=$2
cache=/var/cache/tavrix-video-player

if [ "$(id -u)" -ne 0 ]; then
  echo "Making a testbed needs root: run this as root or through sudo." >&2
  exit 1
fi

# The user namespaces of mmdebstrap, autopkgtest-virt-unshare and sbuild map
# root's subordinate ids, as for any user. A range above every one given
# out so far.
if ! grep -q '^root:' /etc/subuid 2>/dev/null || ! grep -q '^root:' /etc/subgid 2>/dev/null; then
  first=$(cat /etc/subuid /etc/subgid 2>/dev/null | awk -F: 'BEGIN { end = 100000 } $2 + $3 > end { end = $2 + $3 } END { print end }')
  usermod --add-subuids "$first-$((first + 65535))" --add-subgids "$first-$((first + 65535))" root
fi

# The lines of apt's own sources for this release, each with its suite
# renamed to the testbed's (bookworm-security becomes trixie-security).
mirror_lines() {  # mirror_lines THIS_RELEASE RELEASE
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

# What the package's tests depend on, less the package itself ("@" or its
# name): every Depends field of debian/tests/control, joined.
test_depends() {
  awk '
    /^[A-Za-z-]+:/ { field = tolower($1) }
    /^#/ { next }
    field == "depends:" { sub(/^[Dd]epends:/, ""); printf "%s,", $0 }
  ' "$root/debian/tests/control" | tr ',' '\n' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' |
    grep -v -e '^$' -e '^@' -e '^tavrix-video-player$' | sort -u
}

this=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$this" in
  bookworm | trixie) ;;
  *) echo "This machine is neither Debian 12 nor 13: its apt names no mirror for $release." >&2; exit 1 ;;
esac
arch=$(dpkg --print-architecture)
mapfile -t lines < <(mirror_lines "$this" "$release")
if [ ${#lines[@]} -eq 0 ]; then
  echo "apt's sources name no suite of $this to take the mirror from." >&2
  exit 1
fi

options=(--mode=unshare)
case "$kind" in
  build)
    # The build dependencies as debian/control names them, for apt-get
    # build-dep inside (a directory with debian/control and the changelog).
    options+=(--variant=buildd --include=lintian
      --customize-hook='mkdir -p "$1/tmp/tavrix-deps/debian"'
      --customize-hook="copy-in $root/debian/control $root/debian/changelog /tmp/tavrix-deps/debian"
      --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq --no-install-recommends -P pkg.tavrix-video-player.suite /tmp/tavrix-deps'
      --customize-hook='rm -rf "$1/tmp/tavrix-deps"')
    contents=$(cat "$root/debian/control")
    ;;
  test)
    # With what autopkgtest itself uses there: eatmydata, which it installs
    # each test's dependencies through, dpkg-dev, which it unpacks the
    # source package with, and apt-utils, which it makes an archive of the
    # packages under test with.
    mapfile -t depends < <(test_depends)
    options+=(--variant=apt "--include=eatmydata,dpkg-dev,apt-utils,$(IFS=,; echo "${depends[*]}")")
    contents=
    ;;
  *) echo "usage: $0 bookworm|trixie build|test" >&2; exit 2 ;;
esac
# dpkg runs through eatmydata until the last hook: eatmydata's own, which
# takes it out again, comes after the hooks above, so that what they
# install is unpacked without a sync for each file too.
options+=(--hook-dir=/usr/share/mmdebstrap/hooks/eatmydata)

# The key leaves out where this checkout is (the hooks name it), so that
# every checkout of the same sources shares the roots.
key=$(printf '%s\n' "${lines[@]}" "${options[@]//$root/}" "$contents" | sha256sum | cut -c1-12)
tarball="$cache/$release-$kind-$arch-$key.tar"
mkdir -p "$cache"
# One root of a kind is made at a time: whoever asks for it while it is
# being made waits, then takes it.
exec 9>"$cache/$release-$kind-$arch.lock"
flock 9
if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
  printf 'Mirror: %s\n' "${lines[@]}" >&2
  # Written beside the old one under another name, then put in its place.
  new="$cache/new-$$-${tarball##*/}"
  mmdebstrap "${options[@]}" "$release" "$new" "${lines[@]}" >&2 || { rm -f "$new"; exit 1; }
  rm -f "$cache/$release-$kind-$arch-"*.tar
  mv "$new" "$tarball"
fi
echo "$tarball"
